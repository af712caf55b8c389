// An engine under xboard, driven as a front end drives it: a ping as the barrier that
// shows everything the commands before it wrote, and a move line as the end of a search.
#pragma once

#include <string>
#include <vector>

#include "support/engine_process.h"

class XboardSession {
public:
    // How far the session is opened: "xboard" alone (the console's banner and prompt
    // read into `start`), or "protover 2" after it too (read up to the features' end).
    enum class Opening { Prompt, Features };
    explicit XboardSession(Opening opening = Opening::Features, const std::vector<std::string>& args = {})
        : engine(args) {
        engine.send("xboard");
        if (opening == Opening::Prompt) {
            start = engine.read_until("Su jugada: \n");
        } else {
            engine.send("protover 2");
            start = engine.read_until("done=1\n");
        }
    }
    // Everything written until the engine answered the next ping, the pong included.
    std::string sync(int timeout_ms = 30000) {
        const std::string tag = "pong " + std::to_string(++pings) + "\n";
        engine.send("ping " + std::to_string(pings));
        return engine.read_until(tag, timeout_ms);
    }
    // What came before the next pong; "<no pong>" marks one that never came.
    std::string barrier(int timeout_ms = 30000) {
        std::string out = sync(timeout_ms);
        if (engine.found()) out.resize(out.rfind("pong "));
        else out += "<no pong>";
        return out;
    }
    // Sends line and returns what it printed (up to the ping after it).
    std::string say(const std::string& line, int timeout_ms = 30000) {
        engine.send(line);
        return barrier(timeout_ms);
    }
    // Sends a line that makes the engine move; the output up to and including the move
    // line (every xboard move line ends in two blanks).
    std::string until_move(const std::string& line, int timeout_ms = 30000) {
        engine.send(line);
        return engine.read_until("  \n", timeout_ms);
    }

    EngineProcess engine;
    std::string start;  // what the opening read
    // The session's own pings count from here, clear of the small numbers that tests
    // send by hand.
    int pings = 100;
};

// An engine under UCI, driven as a UCI front end drives it: "isready" as the barrier
// that shows everything the commands before it wrote, and "bestmove" as the end of a
// search. A test never writes a second command ahead of a search's answer.
#pragma once

#include <string>
#include <vector>

#include "support/engine_process.h"

class UciSession {
public:
    // By default the mode is chosen on the command line, as a front end starts us.
    explicit UciSession(const std::vector<std::string>& args = {"uci"}) : engine(args) {}
    // What came before the next readyok; "<no readyok>" marks one that never came.
    std::string barrier(int timeout_ms = 30000) {
        engine.send("isready");
        std::string out = engine.read_until("readyok\n", timeout_ms);
        if (engine.found()) out.resize(out.size() - 8);
        else out += "<no readyok>";
        return out;
    }
    // Sends line and returns what it printed (up to the readyok after it).
    std::string say(const std::string& line) {
        engine.send(line);
        return barrier();
    }
    // The output of the running search up to and including its bestmove line.
    std::string until_bestmove(int timeout_ms = 60000) {
        std::string out = engine.read_until("bestmove ", timeout_ms);
        if (engine.found()) out += engine.read_until("\n", 5000);
        return out;
    }
    // Sends a go command and returns the search's output with its bestmove line.
    std::string search(const std::string& go, int timeout_ms = 60000) {
        engine.send(go);
        return until_bestmove(timeout_ms);
    }

    EngineProcess engine;
};

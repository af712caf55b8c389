// An engine under xboard that has offered its features, and a ping as the barrier
// that shows everything the commands before it wrote.
#pragma once

#include <string>

#include "support/engine_process.h"

struct XboardSession {
    EngineProcess engine;
    int pings = 0;
    XboardSession() {
        engine.send("xboard");
        engine.send("protover 2");
        engine.read_until("done=1\n");
    }
    // Everything written until the engine answered the next ping.
    std::string sync(int timeout_ms = 30000) {
        const std::string tag = "pong " + std::to_string(++pings) + "\n";
        engine.send("ping " + std::to_string(pings));
        return engine.read_until(tag, timeout_ms);
    }
};

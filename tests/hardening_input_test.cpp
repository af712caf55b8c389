// Hostile and broken input over the pipes, as a misbehaving front end or a careless
// typist would send it: every case must leave the process answering, and the game
// in progress (1.e4 played) intact.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// An engine under xboard with 1.e4 played in force mode.
struct XboardGame {
    EngineProcess engine;
    int pings = 0;
    XboardGame() {
        engine.send("xboard");
        engine.send("protover 2");
        engine.read_until("done=1\n");
        engine.send("force");
        engine.send("e2e4");
    }
    // Everything the engine wrote until it answered a ping.
    std::string sync(int timeout_ms = 20000) {
        const std::string tag = "pong " + std::to_string(++pings) + "\n";
        engine.send("ping " + std::to_string(pings));
        return engine.read_until(tag, timeout_ms);
    }
};

TEST(HardeningInput, XboardRefusesOrIgnoresHostileLinesAndKeepsTheGame) {
    struct Case {
        std::string raw;       // sent as it stands
        std::string expected;  // must appear in the reply ("" = the reply holds no error line)
    };
    const std::vector<Case> cases = {
        {"\n", ""},
        {"\r\n", ""},
        {std::string("po\0ng\n", 6), "Error (unknown command): PO"},
        {"\xff\xfe\x80 e2e4\n", "Error (unknown command): \xff\xfe\x80"},
        {"sd -5\n", ""},
        {"sd 100000\n", ""},
        {"st 0\n", ""},
        {"time -1\n", ""},
        {"otim -99999999999\n", ""},
        {"level x y z\n", ""},
        {"level 40\n", ""},
        {"setboard\n", ""},
        {"setboard \n", ""},
        {"setboard garbage\n", "tellusererror Illegal position"},
        {"ping\n", "pong "},
        {"ping 99999999999\n", "pong 2147483647\n"},
        {"usermove\r\n", "Error (unknown command): USERMOVE"},
    };
    for (const Case& c : cases) {
        XboardGame g;
        g.engine.send_raw(c.raw);
        const std::string reply = g.sync();
        ASSERT_TRUE(g.engine.found()) << "no answer after " << c.raw.substr(0, 40);
        if (c.expected.empty()) EXPECT_EQ(reply.find("Error"), std::string::npos) << c.raw.substr(0, 40) << reply;
        else EXPECT_NE(reply.find(c.expected), std::string::npos) << c.raw.substr(0, 40) << reply.substr(0, 200);
        // The game goes on unless the line replaced it: Black answers 1.e4 with a CR LF
        // line end, as front ends on other platforms send it.
        const bool replaced = c.raw.rfind("setboard", 0) == 0;
        g.engine.send_raw(replaced ? "e2e4\r\n" : "e7e5\r\n");
        const std::string after = g.sync();
        EXPECT_EQ(after.find("Error"), std::string::npos) << c.raw.substr(0, 40) << after;
        g.engine.send("quit");
        EXPECT_EQ(g.engine.wait_exit(), 1) << c.raw.substr(0, 40);
    }
}

// A line of a million characters arrives in pieces of 255, each refused as a word of
// its own; read while it is written, or the engine's replies would fill the pipe.
TEST(HardeningInput, MillionCharacterLinesAreCutNotFatal) {
    constexpr int PIECE = 255, PIECES = 3922, BATCH = 53;  // 3922 * 255 > 1000000
    XboardGame g;
    const std::string batch(PIECE * BATCH, 'x');
    for (int sent = 0; sent < PIECES; sent += BATCH) {
        g.engine.send_raw(batch);
        for (int i = 0; i < BATCH; ++i) {
            g.engine.read_until("Error (unknown command): " + std::string(PIECE, 'X') + "\n");
            ASSERT_TRUE(g.engine.found()) << "piece " << sent + i;
        }
    }
    g.engine.send_raw("\n");
    g.engine.send("e7e5");
    EXPECT_EQ(g.sync().find("Error"), std::string::npos);

    // The console keeps the start of a long line and drops the rest.
    EngineProcess console;
    console.send_raw(std::string(1000000, 'x'));
    console.send("");
    console.send("D");
    const std::string out = console.read_until(" BLANCAS JUEGAN \n\nSu jugada: Jugada ilegal o Comando no reconocido\nSu jugada:  BLANCAS JUEGAN \n\n");
    EXPECT_TRUE(console.found()) << out.substr(0, 300);
}

// Limits out of range still give a move, and soon: a depth below 1 searches depth 1,
// a spent or negative clock a moment.
TEST(HardeningInput, XboardSearchesUnderBrokenLimitsStillMove) {
    const char* limits[] = {"sd -5", "st 0", "time -1", "time 0", "level 0 0 -5\ntime 500"};
    for (const char* limit : limits) {
        XboardGame g;
        g.engine.send(limit);
        g.engine.send("go");
        const std::string reply = g.engine.read_until("move ", 20000);
        EXPECT_TRUE(g.engine.found()) << limit << reply;
    }
}

// The end of input anywhere: in the middle of a command, during editing, during a
// search. The process must end (console: as QUIT; xboard: its end of input hands back
// to the console, which ends on the same end of input).
TEST(HardeningInput, EndOfInputAnywhereEndsTheProcess) {
    const std::vector<std::vector<std::string>> dialogues = {
        {"N"}, {"N", "13"}, {"EDIT"}, {"EDIT", "# Ke1"}, {"xboard", "edit", "#"},
        {"xboard", "setboard"}, {"xboard", "protover"}, {"xboard", "level 40"},
    };
    for (const auto& lines : dialogues) {
        EngineProcess engine;
        for (const std::string& l : lines) engine.send(l);
        engine.send_raw("e2");  // a last line without its line end
        engine.close_stdin();
        EXPECT_EQ(engine.wait_exit(20000), 1) << lines.back();
    }
}

// Under xboard the end of input stops the search at its next poll.
TEST(HardeningInput, InputClosedWhileThinkingEndsTheProcessAfterTheMove) {
    struct Case {
        std::vector<std::string> lines;
        const char* thinking;  // output that shows the search has begun
        const char* move;
    };
    const Case cases[] = {
        // The console's key poll sees no key at the end of input: its level ends the search.
        {{"N", "2", "GO"}, "Analizando", "Mi jugada: "},
        {{"xboard", "sd 30", "go"}, nullptr, "move "},
    };
    for (const Case& c : cases) {
        EngineProcess engine;
        for (const std::string& l : c.lines) engine.send(l);
        if (c.thinking) engine.read_until(c.thinking);
        engine.close_stdin();
        const std::string out = engine.read_to_end(60000);
        EXPECT_NE(out.find(c.move), std::string::npos) << c.lines.front();
        EXPECT_EQ(engine.wait_exit(20000), 1) << c.lines.front();
    }
}

// The console ignores a CR before the line end, as the line end itself: a front end
// or terminal on another platform sends CR LF.
TEST(HardeningInput, ConsoleTakesCrLfLinesLikeLfLines) {
    EngineProcess engine;
    engine.send_raw("DOS\r\n");
    engine.send_raw("e2e4\r\n");
    engine.send_raw("D\r\n");
    const std::string out = engine.read_until(" NEGRAS JUEGAN  \n");
    EXPECT_TRUE(engine.found()) << out;
    EXPECT_NE(out.find(" Jugador-Jugador SI"), std::string::npos) << out;
    EXPECT_EQ(out.find("Jugada ilegal"), std::string::npos) << out;
    engine.send_raw("QUIT\r\n");
    EXPECT_EQ(engine.wait_exit(), 1);
}

}  // namespace

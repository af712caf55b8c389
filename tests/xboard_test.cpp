// Dialogues with the xboard loop over pipes, one line at a time; "ping" serves as the
// barrier that shows a command printed nothing.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>

#include "support/engine_process.h"
#include "support/xboard_session.h"
#include <vector>
#include <cctype>
#include <sstream>

namespace {

const std::string FEATURES =
    "feature name=0 myname=\"Tolvera II 1.05\"\n"
    "feature setboard=1 playother=1 colors=0 reuse=0\n"
    "feature analyze=1 ping=1 draw=0 variants=0 memory=1 smp=1 nps=1\n"
    "feature option=\"Clear Hash -button\"\n"
    "feature option=\"OwnBook -check 0\"\n"
    "feature option=\"BookFile -file <empty>\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 1900 800 1900\"\n"
    "feature sigint=0 sigterm=0 ics=0 done=1\n";
const std::regex MOVE_LINE("move [a-h][1-8][a-h][1-8][qrbn]?  \n");

// Opened with "xboard" alone: the tests offer the features themselves.
struct Xboard : XboardSession {
    Xboard() : XboardSession(Opening::Prompt) {}
};

TEST(Xboard, HandoverEndsThePromptLineAndProtoverOffersTheFeatures) {
    Xboard x;
    EXPECT_EQ(x.start, " BLANCAS JUEGAN \n\nSu jugada: \n");
    EXPECT_EQ(x.say("protover 2"), FEATURES);
    EXPECT_EQ(x.say("accepted setboard"), "");
    EXPECT_EQ(x.say("rejected colors"), "");
}

TEST(Xboard, PingKeepsItsLastNumber) {
    Xboard x;
    x.engine.send("ping");
    EXPECT_EQ(x.engine.read_until("\n"), "pong 0\n");
    x.engine.send("ping 12");
    EXPECT_EQ(x.engine.read_until("\n"), "pong 12\n");
    x.engine.send("ping x");
    EXPECT_EQ(x.engine.read_until("\n"), "pong 12\n");
}

TEST(Xboard, SilentCommandsAndSkippedLines) {
    Xboard x;
    for (const char* line : {"xboard", "new", "force", "white", "black", "playother", "easy", "hard",
                             "post", "nopost", ".", "pause", "resume", "draw", "rating 2000 1800", "?",
                             "result 1-0 {White mates}", "result *", "computer", "random", "name Some Body",
                             "level 40 5 0", "level 0 0:30 0.3", "st 10", "st 0.5", "sd 4", "otim 100",
                             "time 100", "undo", "remove", "", "   ", "accepted ping",
                             "exit", "hint"})  // no analysis to leave, no search to take a hint from
        EXPECT_EQ(x.say(line), "") << '"' << line << '"';
}

TEST(Xboard, UnknownWordsAreEchoedUpperCasedAndIllegalMovesAsReceived) {
    Xboard x;
    EXPECT_EQ(x.say("force"), "");
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"PROTOVER 2", "Error (unknown command): PROTOVER\n"},  // words are case-sensitive
        {"usermove e2e4", "Error (unknown command): USERMOVE\n"},
        {"e2e5", "Illegal move: e2e5\n"},
        {"E2E5", "Illegal move: E2E5\n"},
        {"e2e5q", "Illegal move: e2e5q\n"},
        {"a1a1", "Illegal move: a1a1\n"},
        {"e2e5qq", "Error (unknown command): E2E5QQ\n"},  // no move's shape
        {"e2e9", "Error (unknown command): E2E9\n"},
        {"i2i4", "Error (unknown command): I2I4\n"},
        {"e2-e4", "Error (unknown command): E2-E4\n"},
        {"e2e", "Error (unknown command): E2E\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(x.say(c.line), c.reply) << c.line;
    EXPECT_EQ(x.say("e2e4"), "");
    EXPECT_EQ(x.say("e1e2"), "Illegal move: e1e2\n") << "black to move";
    EXPECT_EQ(x.say("setboard 4k3/8/8/8/8/8/4r3/4K3 w - - 0 1"), "");
    // A move refused for leaving the king attacked says only what the protocol says
    // (the console names the king): a king stepping into check, and a pinned piece.
    EXPECT_EQ(x.say("e1f2"), "Illegal move: e1f2\n") << "a king move into check";
    EXPECT_EQ(x.say("setboard 4k3/8/8/8/8/8/4B3/r3K2r w - - 0 1"), "");
    EXPECT_EQ(x.say("e1f1"), "Illegal move: e1f1\n") << "in check, still in check";
    EXPECT_EQ(x.say("setboard 4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1"), "");
    EXPECT_EQ(x.say("e2d3"), "Illegal move: e2d3\n") << "the pinned bishop";
}

TEST(Xboard, LongLinesArriveInPiecesOf255) {
    Xboard x;
    // The tail after the first 255 characters is a line of its own: here a ping.
    x.engine.send(std::string(255, 'x') + "ping 7");
    EXPECT_EQ(x.engine.read_until("pong 7\n"), "Error (unknown command): " + std::string(255, 'X') + "\npong 7\n");
}

TEST(Xboard, SetboardLegalAndIllegal) {
    Xboard x;
    EXPECT_EQ(x.say("force"), "");
    EXPECT_EQ(x.say("setboard 7k/4P3/8/8/8/8/8/K7 w - - 0 1"), "");
    EXPECT_EQ(x.say("e7e8n"), "") << "a knight under the protocol's letters";
    EXPECT_EQ(x.say("h8h7"), "");
    EXPECT_EQ(x.say("e8f6"), "") << "only a knight jumps from e8 to f6";

    EXPECT_EQ(x.say("setboard 7k/4P3/8/8/8/8/8/K7 w - - 0 1"), "");
    EXPECT_EQ(x.say("e7e8q"), "");
    EXPECT_EQ(x.say("h8h7"), "");
    EXPECT_EQ(x.say("e8f6"), "Illegal move: e8f6\n");

    EXPECT_EQ(x.say("setboard 8/8/8/8/8/8/8/8 w - -"), "tellusererror Illegal position\n");
    EXPECT_EQ(x.say("e2e4"), "") << "the illegal record left the start position";
}

TEST(Xboard, UndoRemoveAndTheSideToMove) {
    Xboard x;
    EXPECT_EQ(x.say("force"), "");
    EXPECT_EQ(x.say("e2e4"), "");
    EXPECT_EQ(x.say("undo"), "");
    EXPECT_EQ(x.say("e2e4"), "") << "taken back, so it can be made again";
    EXPECT_EQ(x.say("e7e5"), "");
    EXPECT_EQ(x.say("remove"), "");
    EXPECT_EQ(x.say("e2e4"), "") << "both half-moves taken back";
    EXPECT_EQ(x.say("undo"), "");
    EXPECT_EQ(x.say("undo"), "") << "nothing left to take back";
    EXPECT_EQ(x.say("black"), "");
    EXPECT_EQ(x.say("e7e5"), "") << "black to move in the start position";
    EXPECT_EQ(x.say("black"), "");
    EXPECT_EQ(x.say("e2e4"), "Illegal move: e2e4\n") << "black stays black";
    EXPECT_EQ(x.say("white"), "");
    EXPECT_EQ(x.say("e2e4"), "");
}

TEST(Xboard, EditUnderTheProtocol) {
    Xboard x;
    EXPECT_EQ(x.say("force"), "");
    x.engine.send("edit");
    x.engine.send("#");
    x.engine.send("Ke1");
    x.engine.send("Rh1");
    x.engine.send("xa4");
    x.engine.send("c");
    x.engine.send("Ke8");
    EXPECT_EQ(x.say("."), "") << "the empty rest of the last line is skipped";
    EXPECT_EQ(x.say("e1g1"), "Illegal move: e1g1\n") << "no castling after an edit";
    EXPECT_EQ(x.say("h1h7"), "") << "white moves first, the rook stands on h1";

    x.engine.send("edit");
    x.engine.send("# Ke1 .");  // no black king
    EXPECT_EQ(x.barrier(), "ERROR, POSICION ILEGAL \n");
    EXPECT_EQ(x.say("e2e4"), "") << "the start position";
}

TEST(Xboard, ForcedMovesThenGoAtAFixedDepth) {
    Xboard x;
    EXPECT_EQ(x.say("new"), "");
    EXPECT_EQ(x.say("force"), "");
    EXPECT_EQ(x.say("e2e4"), "");
    EXPECT_EQ(x.say("e7e5"), "");
    EXPECT_EQ(x.say("sd 3"), "");
    const std::string move = x.until_move("go");
    EXPECT_TRUE(std::regex_match(move, MOVE_LINE)) << move;  // no thinking lines below depth 5
    // The engine plays the side to move: white, so a white move is now refused.
    EXPECT_EQ(x.say("d2d4"), "Illegal move: d2d4\n");

    // The same dialogue in a fresh process gives the same move.
    Xboard again;
    for (const char* line : {"new", "force", "e2e4", "e7e5", "sd 3"}) again.say(line);
    EXPECT_EQ(again.until_move("go"), move);
}

TEST(Xboard, AnsweredMoveWithThinkingLines) {
    Xboard x;
    EXPECT_EQ(x.say("new"), "");
    EXPECT_EQ(x.say("sd 5"), "");
    const std::string out = x.until_move("e2e4");
    const std::regex thinking(R"((5 -?\d+ \d+ \d+    ([a-h][1-8]-[a-h][1-8] )+\n)+move [a-h][1-8][a-h][1-8]  \n)");
    EXPECT_TRUE(std::regex_match(out, thinking)) << out;
    EXPECT_EQ(x.say("force"), "");
    EXPECT_EQ(x.say("e7e5"), "Illegal move: e7e5\n") << "black has moved";
}

TEST(Xboard, ThinkingLinesShowMateDistancesAndPromotionPieces) {
    Xboard x;
    EXPECT_EQ(x.say("force"), "");
    struct Case {
        const char* fen;
        const char* depth;
        const char* expected;  // found on a thinking line
    };
    const Case cases[] = {
        {"7k/8/8/8/6K1/8/8/1Q6 w - - 0 1", "sd 9", "\n7 100004 "},    // we mate on our fourth move
        {"7K/8/8/8/6k1/8/8/q7 w - - 0 1", "sd 9", "\n8 -100004 "},    // and are mated on theirs
        {"8/8/5P2/8/8/8/k7/4K3 w - - 0 1", "sd 6", " f7-f8q "},       // the queen in the line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(x.say("setboard " + std::string(c.fen)), "");
        EXPECT_EQ(x.say(c.depth), "");
        const std::string out = "\n" + x.until_move("go");
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
        EXPECT_FALSE(std::regex_search(out, std::regex(" -?319\\d\\d | f7-f8 "))) << out;
        EXPECT_EQ(x.say("force"), "");
    }
}

TEST(Xboard, NopostSilencesTheThinkingLinesAndPostBringsThemBack) {
    Xboard x;
    for (const char* line : {"new", "sd 5", "nopost"}) EXPECT_EQ(x.say(line), "");
    const std::string quiet = x.until_move("e2e4");
    EXPECT_TRUE(std::regex_match(quiet, MOVE_LINE)) << quiet;
    EXPECT_EQ(x.say("post"), "");
    const std::string posted = x.until_move("d2d4");
    EXPECT_TRUE(std::regex_match(posted, std::regex(R"((5 -?\d+ \d+ \d+    ([a-h][1-8]-[a-h][1-8] )+\n)+move [a-h][1-8][a-h][1-8]  \n)")))
        << posted;
}

TEST(Xboard, AStoppedSearchWritesNoEmptyLine) {
    // A stop lands mostly inside the first root move of an iteration, which had no
    // thinking line to show; a few stops make that case all but certain.
    Xboard x;
    EXPECT_EQ(x.say("new"), "");
    EXPECT_EQ(x.say("force"), "");
    for (const char* opening : {"e2e4", "e7e5", "g1f3"}) {
        x.engine.send("go");  // the default 40 s budget: only the "?" stops it
        std::string out = x.engine.read_until("\n");  // the first thinking line
        usleep(200000);
        x.engine.send("?");
        out += x.engine.read_until("  \n", 30000);
        ASSERT_TRUE(x.engine.found()) << out;
        EXPECT_EQ(out.find("\n\n"), std::string::npos) << out;
        EXPECT_NE(out[0], '\n') << out;
        EXPECT_EQ(x.say("force"), "");
        EXPECT_EQ(x.say("undo"), "");
        EXPECT_EQ(x.say(opening), "");
    }
}

TEST(Xboard, PingDuringThinkingIsAnsweredAfterTheMove) {
    Xboard x;
    EXPECT_EQ(x.say("new"), "");
    x.engine.send("go");  // the default 40 s budget: only the ping ends the search early
    // Wait for the first thinking line: a ping sent together with "go" would already
    // sit in the loop's read buffer, where the input poll does not look.
    x.engine.read_until("\n");
    x.engine.send("ping 5");
    const std::string out = x.engine.read_until("pong 5\n", 20000);
    ASSERT_TRUE(x.engine.found()) << out;
    const std::size_t move_at = out.find("move ");
    ASSERT_NE(move_at, std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out.substr(move_at), std::regex("^move [a-h][1-8][a-h][1-8]  \npong 5\n$")));
}

TEST(Xboard, HardThinksOnTheOpponentsTimeWithoutASecondMove) {
    Xboard x;
    for (const char* line : {"new", "hard", "sd 4"}) EXPECT_EQ(x.say(line), "");
    const std::string move = x.until_move("e2e4");
    EXPECT_TRUE(std::regex_match(move, MOVE_LINE)) << move;
    // The search on our opponent's time says nothing, so the pong starts its line.
    EXPECT_EQ(x.barrier(), "");
    EXPECT_EQ(x.say("easy"), "");
}

// A client that pings after each of our moves: the ping is answered at once and the
// search on the opponent's time goes on; the opponent's move still ends it.
TEST(Xboard, APingDuringPonderingIsAnsweredAndThePonderingGoesOn) {
    Xboard x;
    for (const char* line : {"new", "hard", "st 100"}) EXPECT_EQ(x.say(line), "");
    // A ping during our own search still stops it and is answered after the move.
    x.engine.send("e2e4");
    x.engine.read_until("\n");  // the first thinking line: the search runs
    x.engine.send("ping 5");
    std::string out = x.engine.read_until("pong 5\n", 20000);
    EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)move [a-h][1-8][a-h][1-8]  \npong 5\n$"))) << out;

    x.engine.send("ping 6");
    EXPECT_EQ(x.engine.read_until("\n", 2000), "pong 6\n");
    // Still searching: the process keeps using the processor.
    const long long cpu = x.engine.cpu_time_ms();
    long long used = 0;
    for (int waited = 0; waited < 5000 && used < 300; waited += 50) {
        usleep(50000);
        used = x.engine.cpu_time_ms() - cpu;
    }
    EXPECT_GE(used, 300) << "no search after the pong";

    x.engine.send("g1f3");
    x.engine.read_until("\n", 20000);  // our search's first thinking line
    x.engine.send("ping 7");
    out = x.engine.read_until("pong 7\n", 20000);
    EXPECT_TRUE(std::regex_search(out, std::regex("(^|\n)move [a-h][1-8][a-h][1-8]  \npong 7\n$"))) << out;
}

TEST(Xboard, QuitAndEndOfInput) {
    {
        Xboard x;
        x.engine.send("quit");
        EXPECT_EQ(x.engine.wait_exit(), 1);
        EXPECT_EQ(x.engine.read_to_end(), "");
    }
    {
        Xboard x;
        x.engine.close_stdin();
        EXPECT_EQ(x.engine.read_to_end(), "Su jugada: ") << "back to the console, then its end of input";
        EXPECT_EQ(x.engine.wait_exit(), 1);
    }
}

// Hostile and broken input over the pipes, as a misbehaving front end or a careless
// typist would send it: every case must leave the process answering, and the game
// in progress (1.e4 played) intact.
// An engine under xboard with 1.e4 played in force mode.
struct XboardGame : XboardSession {
    XboardGame() {
        engine.send("force");
        engine.send("e2e4");
    }
};

TEST(Xboard, XboardRefusesOrIgnoresHostileLinesAndKeepsTheGame) {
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
TEST(Xboard, MillionCharacterLinesAreCutNotFatal) {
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
TEST(Xboard, XboardSearchesUnderBrokenLimitsStillMove) {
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
TEST(Xboard, EndOfInputAnywhereEndsTheProcess) {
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
TEST(Xboard, InputClosedWhileThinkingEndsTheProcessAfterTheMove) {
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

// Thinking lines are printed from depth 5 on: a reply without one came from a
// search that stopped at a shallower depth. No other xboard line starts with a digit.
bool has_thinking_line(const std::string& out) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) return true;
    return false;
}

// A refused setboard leaves the start position: no move is searched or accepted on the
// board that was refused (here: pawns on their own first rank).
TEST(Xboard, ARefusedSetboardIsNeitherSearchedNorPlayedOn) {
    XboardSession x;
    // Played, the black pawn on g8 would step to g6.
    x.engine.send("setboard 6p1/8/8/4K3/4p3/8/2n5/5k2 b - - 0 1");
    x.engine.send("sd 3");
    x.engine.send("go");
    const std::string reply = x.engine.read_until("move ", 20000) + x.engine.read_until("\n");
    EXPECT_NE(reply.find("tellusererror Illegal position\n"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("g8g6"), std::string::npos) << reply;
    // White to move in the start position, where g1 holds a knight.
    x.engine.send("setboard 4k3/8/8/8/8/8/8/4K1P1 w - - 0 1");
    x.engine.send("force");
    x.engine.send("g1g3");
    const std::string second = x.sync(20000);
    EXPECT_NE(second.find("tellusererror Illegal position\n"), std::string::npos) << second;
    EXPECT_NE(second.find("Illegal move: g1g3\n"), std::string::npos) << second;
}

// A line written in the same write as the command that starts the search still stops it.
TEST(Xboard, ALineArrivingWithGoStopsTheSearch) {
    for (const char* limit : {"sd 30", "st 40"}) {
        XboardSession x;
        x.engine.send(limit);
        x.engine.send_raw("go\nping 7\n");
        const std::string reply = x.engine.read_until("pong 7\n", 20000);
        ASSERT_TRUE(x.engine.found()) << limit << ": " << reply;
        EXPECT_LT(reply.find("move "), reply.find("pong 7\n")) << "the move comes first: " << reply;
    }
    EngineProcess engine;
    engine.send("N");
    engine.read_until(" Nivel: ");
    engine.send("13");
    engine.read_until(" Ply: ");
    engine.send("30");
    engine.read_until("Su jugada: ");
    engine.send_raw("GO\nD\n");
    const std::string reply = engine.read_until("Mi jugada: ", 20000);
    ASSERT_TRUE(engine.found()) << reply;
    engine.send("QUIT");
    EXPECT_EQ(engine.wait_exit(), 1);
}

// The front end's search limits outlive the positions it sets up, and a refused setup
// keeps them too. Depth 3 prints no thinking line; the default depth would.
TEST(Xboard, SetupsAndRefusalsKeepTheSearchLimits) {
    const std::vector<std::vector<std::string>> setups = {
        {"setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
        {"edit", "# Ke1 Qd1 Pe4 Pd4 c Ke8 Qd8 Pe5 Pd5 ."},
        {"setboard garbage"},
        {"edit", "# Ke1 ."},
    };
    for (const auto& lines : setups) {
        XboardSession x;
        x.engine.send("hard");
        x.engine.send("sd 3");
        for (const std::string& line : lines) x.engine.send(line);
        // Then a mate in one (Rb8#), edited in: with pondering kept, the ponder search
        // finds Black mated and resigns for it; without, the engine announces its mate.
        x.engine.send("edit");
        x.engine.send("# Kg6 Rb1 c Kh8 .");
        x.engine.send("go");
        const std::string reply = x.engine.read_until("1-0 {", 20000);
        ASSERT_TRUE(x.engine.found()) << lines[0] << ": " << reply;
        const std::string rest = x.engine.read_until("}\n", 5000);
        EXPECT_EQ(rest, "Black resigns}\n") << lines[0];
        EXPECT_NE(reply.find("move b1b8"), std::string::npos) << lines[0] << ": " << reply;
        EXPECT_FALSE(has_thinking_line(reply.substr(0, reply.size() - 5))) << lines[0] << ": " << reply;
    }
    XboardSession x;
    x.engine.send("st 1");
    x.engine.send("setboard garbage");
    x.engine.send("go");
    // One second per move against the 40 of a new game.
    const std::string reply = x.engine.read_until("move ", 15000);
    EXPECT_TRUE(x.engine.found()) << reply;
}

}  // namespace

// Dialogues with the xboard loop over pipes, one line at a time; "ping" serves as the
// barrier that shows a command printed nothing.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>

#include "support/engine_process.h"

namespace {

const std::string FEATURES =
    "feature name=0 myname=\"Tolvera II 1.05\"\n"
    "feature setboard=1 playother=1 colors=0 reuse=0\n"
    "feature analyze=0 ping=1 draw=0 variants=0\n"
    "feature sigint=0 sigterm=0 ics=0 done=1\n";
const std::regex MOVE_LINE("move [a-h][1-8][a-h][1-8][qrbn]?  \n");

class Xboard {
public:
    Xboard() {
        engine.send("xboard");
        start = engine.read_until("Su jugada: \n");
    }
    // Sends line, then a ping, and returns all that came before the pong.
    std::string say(const std::string& line) {
        engine.send(line);
        return barrier();
    }
    std::string barrier() {
        const std::string pong = "pong " + std::to_string(++pings) + "\n";
        engine.send("ping " + std::to_string(pings));
        std::string out = engine.read_until(pong, 30000);
        if (engine.found()) out.resize(out.size() - pong.size());
        else out += "<no pong>";
        return out;
    }
    // Sends a line that makes the engine move and returns the output up to its move line.
    std::string until_move(const std::string& line) {
        engine.send(line);
        return engine.read_until("  \n", 30000);
    }
    EngineProcess engine;
    std::string start;
    int pings = 100;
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
                             "time 100", "undo", "remove", "", "   ", "accepted ping"})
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
        {"analyze", "Error (unknown command): analyze\n"},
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
    EXPECT_EQ(x.say("e1f2"), "\nRey blanco en f2 en jaque\nIllegal move: e1f2\n") << "a king move into check";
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

}  // namespace

// Dialogues over the pipes that once crashed the engine, made it play illegal moves or
// left it searching without end: edited boards, pawns on their first rank, lines that
// arrive together with "go", setups after "sd", refused setups, and the end of input
// during a console search.
#include <gtest/gtest.h>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/xboard_session.h"

namespace {

using Xboard = XboardSession;

// Thinking lines are printed from depth 5 on: a reply without one came from a
// search that stopped at a shallower depth. No other xboard line starts with a digit.
bool has_thinking_line(const std::string& out) {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) return true;
    return false;
}

std::string eval_tool(const std::string& fen) {
    EngineProcess tool({"eval", fen});
    return tool.read_to_end();
}

struct EditedBoard {
    const char* tokens;
    const char* fen;  // the same board as a record
};
// A bishop put over a pawn: the counters must lose the pawn, or the evaluation takes
// the board for bishop and pawn against bishop and looks for a pawn that is not there.
const EditedBoard over_a_pawn[] = {
    {"# Ke1 Bc1 c Ke8 Pd5 Bd5 .", "4k3/8/8/3b4/8/8/8/2B1K3 w - -"},
    {"# Ke1 Pd4 Bd4 c Ke8 Bc8 .", "2b1k3/8/8/8/3B4/8/8/4K3 w - -"},
};

TEST(HardeningSetup, AManEditedOverAnotherReplacesItOnTheConsole) {
    for (const EditedBoard& b : over_a_pawn) {
        EngineProcess engine;
        for (const char* line : {"N", "13", "4", "EDIT"}) engine.send(line);
        engine.send(b.tokens);
        engine.send("EVAL");
        engine.read_until("Evaluacion: ");
        const std::string score = engine.read_until("\n");
        ASSERT_TRUE(engine.found()) << b.tokens << ": " << engine.stderr_text();
        EXPECT_EQ("Evaluacion: " + score, eval_tool(b.fen)) << b.tokens;
        engine.send("GO");
        EXPECT_TRUE(engine.read_until("Mi jugada: ", 20000).find("Mi jugada: ") != std::string::npos) << b.tokens;
        engine.send("QUIT");
        EXPECT_EQ(engine.wait_exit(), 1) << b.tokens << ": " << engine.stderr_text();
    }
}

TEST(HardeningSetup, AnEditedBoardIsSearchedUnderXboard) {
    for (const EditedBoard& b : over_a_pawn) {
        Xboard x;
        for (const char* line : {"new", "force", "edit"}) x.engine.send(line);
        x.engine.send(b.tokens);
        x.engine.send("sd 2");
        x.engine.send("go");
        const std::string reply = x.engine.read_until("move ", 20000);
        ASSERT_TRUE(x.engine.found()) << b.tokens << ": " << reply << x.engine.stderr_text();
        x.sync(20000);
        ASSERT_TRUE(x.engine.found()) << b.tokens;
        x.engine.send("quit");
        EXPECT_EQ(x.engine.wait_exit(), 1) << b.tokens << ": " << x.engine.stderr_text();
    }
}

TEST(HardeningSetup, PawnsOnTheirOwnFirstRankAreRefused) {
    {
        Xboard x;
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
    for (const char* tokens : {"# Ke1 Pg1 c Ke8 .", "# Ke1 c Ke8 pb8 ."}) {
        EngineProcess engine;
        engine.send("EDIT");
        engine.send(tokens);
        const std::string out = engine.read_until("ERROR, POSICION ILEGAL \n");
        EXPECT_TRUE(engine.found()) << tokens << ": " << out;
    }
}

// A line written in the same write as the command that starts the search still stops it.
TEST(HardeningSetup, ALineArrivingWithGoStopsTheSearch) {
    for (const char* limit : {"sd 30", "st 40"}) {
        Xboard x;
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
TEST(HardeningSetup, SetupsAndRefusalsKeepTheSearchLimits) {
    const std::vector<std::vector<std::string>> setups = {
        {"setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
        {"edit", "# Ke1 Qd1 Pe4 Pd4 c Ke8 Qd8 Pe5 Pd5 ."},
        {"setboard garbage"},
        {"edit", "# Ke1 ."},
    };
    for (const auto& lines : setups) {
        Xboard x;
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
    Xboard x;
    x.engine.send("st 1");
    x.engine.send("setboard garbage");
    x.engine.send("go");
    // One second per move against the 40 of a new game.
    const std::string reply = x.engine.read_until("move ", 15000);
    EXPECT_TRUE(x.engine.found()) << reply;
}

TEST(HardeningSetup, EndOfInputEndsAConsoleSearchAndTheProgram) {
    const std::vector<std::vector<std::string>> dialogues = {{"N", "13", "40", "GO"}, {"GO"}};
    for (const auto& lines : dialogues) {
        EngineProcess engine;
        for (const std::string& line : lines) engine.send(line);
        engine.close_stdin();
        const std::string out = engine.read_to_end(20000);
        EXPECT_NE(out.find("Mi jugada: "), std::string::npos) << lines.size() << " lines: " << out;
        EXPECT_EQ(engine.wait_exit(20000), 1) << lines.size() << " lines";
    }
}

}  // namespace

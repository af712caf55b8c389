// `tolvera eval`: one record from the command line, or one answer per line of input.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

TEST(EvalTool, RecordFromArguments) {
    EngineProcess quoted({"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"});
    EXPECT_EQ(quoted.read_to_end(), "Evaluacion: 0\n");
    EXPECT_EQ(quoted.wait_exit(), 0);

    // An unquoted record arrives split into several arguments.
    EngineProcess split({"eval", "8/8/8/8/7R/8/2K5/k7", "w", "-", "-", "0", "1"});
    EXPECT_EQ(split.read_to_end(), "Evaluacion: 806\n");
    EXPECT_EQ(split.wait_exit(), 0);
}

TEST(EvalTool, OneAnswerPerInputLine) {
    // The tool never searches, so its input can be written ahead of the answers.
    EngineProcess tool({"eval"});
    tool.send("8/8/8/8/7R/8/2K5/k7 b - - 0 1");
    tool.send("not a position");
    tool.send("4k3/8/4K3/8/4P3/8/8/8 w - - 0 1");
    tool.close_stdin();
    EXPECT_EQ(tool.read_to_end(),
              "Evaluacion: -806\n"
              "Error (illegal position): not a position\n"
              "Evaluacion: 480\n");
    // The refused record says so in the exit status, after every record was answered.
    EXPECT_EQ(tool.wait_exit(), 2);
    EXPECT_EQ(tool.stderr_text(), "");
}

TEST(CommandLineTools, RefuseARecordThatSetupRefuses) {
    // No king for Black; a white pawn on the rank it promotes on; a placement longer than the board.
    for (const char* fen : {"8/8/8/8/8/8/8/K7 w - - 0 1", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRRRRRR w KQkq - 0 1"}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"perft", "1", fen}, {"eval", fen}}) {
            EngineProcess tool(args);
            EXPECT_EQ(tool.read_to_end(), "") << args[0] << " " << fen;
            EXPECT_EQ(tool.wait_exit(), 2) << args[0] << " " << fen;
            EXPECT_NE(tool.stderr_text().find(std::string("illegal position: ") + fen), std::string::npos)
                << tool.stderr_text();
        }
    }
}

}  // namespace

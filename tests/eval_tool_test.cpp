// `tolvera eval`: one record from the command line, or one answer per line of input.
#include <gtest/gtest.h>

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
              "tellusererror Illegal position\n"
              "Evaluacion: 0\n"
              "Evaluacion: 480\n");
    EXPECT_EQ(tool.wait_exit(), 0);
}

}  // namespace

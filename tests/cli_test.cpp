// The program's arguments: none gives the console, a tool's name runs the tool, any
// other word is a usage error.
#include <gtest/gtest.h>
#include <string>

#include "support/engine_process.h"

namespace {

TEST(Cli, UnknownArgumentsPrintUsageAndExitTwo) {
    for (const char* arg : {"xboard", "PERFT", "-x", "", "perf"}) {
        EngineProcess e({arg});
        e.close_stdin();
        EXPECT_EQ(e.read_to_end(), "") << arg;
        EXPECT_EQ(e.wait_exit(), 2) << arg;
        const std::string err = e.stderr_text();
        EXPECT_EQ(err.rfind("usage: tolvera", 0), 0u) << arg << ": " << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
    }
}

TEST(Cli, ToolNamesReachTheirTools) {
    EngineProcess perft({"perft", "2"});
    perft.close_stdin();
    const std::string out = perft.read_to_end();
    EXPECT_EQ(perft.wait_exit(), 0);
    EXPECT_NE(out.find("400"), std::string::npos) << out;  // the start position's count at depth 2
    EXPECT_EQ(out.find("Su jugada: "), std::string::npos) << "no console";

    EngineProcess eval({"eval", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"});
    eval.close_stdin();
    const std::string eval_out = eval.read_to_end();
    EXPECT_EQ(eval.wait_exit(), 0);
    EXPECT_EQ(eval_out.rfind("Evaluacion: ", 0), 0u) << eval_out;
    EXPECT_EQ(eval_out.find("Su jugada: "), std::string::npos) << "no console";
}

}  // namespace

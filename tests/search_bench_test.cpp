// The bench is the search's fingerprint: a fixed-depth search of 31 positions whose
// node counts must not change from run to run, build to build, or by accident.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "interface/tools.h"
#include "support/engine_process.h"
#include "support/stdout_capture.h"

namespace {

// Recorded from the finished search (depth 7, deep enough for late-move pruning and
// reductions, null-move verification and internal deepening to act). A change here
// means the search's behaviour changed.
constexpr long long BENCH_DEPTH_7_NODES = 5144685;

std::string bench_in_process(const char* depth) {
    char name[] = "tolvera", word[] = "bench";
    std::string d = depth;
    char* argv[] = {name, word, d.data(), nullptr};
    int status = -1;
    const std::string out = capture_stdout([&] { status = run_bench_tool(3, argv); });
    EXPECT_EQ(status, 0);
    return out;
}

long long nodes_searched(const std::string& out) {
    const std::string label = "Nodes searched  : ";
    const std::size_t at = out.find(label);
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + label.size()));
}

// Everything but the three summary lines, whose time and rate vary.
std::string per_position_lines(const std::string& out) { return out.substr(0, out.find("Total time (ms) : ")); }

TEST(Bench, SameMovesAndNodesOnEveryRun) {
    const std::string first = bench_in_process("7");
    const std::string second = bench_in_process("7");
    EXPECT_EQ(nodes_searched(first), BENCH_DEPTH_7_NODES) << first;
    EXPECT_EQ(per_position_lines(second), per_position_lines(first));
    EXPECT_EQ(nodes_searched(second), nodes_searched(first));
}

TEST(Bench, ToolPrintsOneLinePerPositionAndTheSummaryLast) {
    EngineProcess engine({"bench", "3"});
    const std::string out = engine.read_to_end(60000);
    EXPECT_EQ(engine.wait_exit(), 0);
    int lines = 0;
    for (char c : per_position_lines(out)) lines += c == '\n';
    EXPECT_EQ(lines, 31) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("^Position  0: [a-h][1-8][a-h][1-8] +[0-9]+ nodes\n"))) << out;
    const std::size_t summary = out.find("Total time (ms) : ");
    ASSERT_NE(summary, std::string::npos);
    const std::size_t nodes = out.find("\nNodes searched  : ", summary);
    const std::size_t rate = out.find("\nNodes/second    : ", nodes);
    ASSERT_NE(rate, std::string::npos) << out;
    EXPECT_EQ(out.find('\n', rate + 1), out.size() - 1) << "the rate is the last line";

    EngineProcess bad({"bench", "x"});
    EXPECT_EQ(bad.wait_exit(), 2);
}

}  // namespace

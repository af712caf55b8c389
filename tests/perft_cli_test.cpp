/*
 * Runs the engine as a child process with perft arguments and checks its standard output, exit
 * code and error text. A good run prints one count per root move, then the total, and exits with
 * 0; a bad depth prints only a usage message on stderr and exits with 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_process.h"

TEST(PerftTool, DividesByRootMoveInGenerationOrder) {
    EngineProcess engine({"perft", "1"});
    const std::string out = engine.read_to_end();
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string expected;
    for (const char* m : {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4",
                          "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"})
        expected += std::string(m) + ": 1\n";
    EXPECT_EQ(out, expected + "\nNodes searched: 20\n");
}

TEST(PerftTool, TakesAnUnquotedRecordAndNamesPromotions) {
    EngineProcess engine({"perft", "3", "8/P1k5/K7/8/8/8/8/8", "w", "-", "-"});
    const std::string out = engine.read_to_end();
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_NE(out.find("\na7a8n: "), std::string::npos) << out;
    // The total is the sum of the root moves' counts.
    unsigned long long sum = 0;
    // The search for ": " also hits the total's own line, so sum holds the root counts plus the
    // total. Taking the total off once must leave the total again: counts adding up to 20 give 40
    // - 20 = 20.
    std::size_t pos = 0;
    while ((pos = out.find(": ", pos)) != std::string::npos) sum += std::stoull(out.substr(pos += 2));
    const std::size_t total_at = out.rfind("Nodes searched: ");
    ASSERT_NE(total_at, std::string::npos);
    EXPECT_EQ(std::stoull(out.substr(total_at + 16)), sum - std::stoull(out.substr(total_at + 16)));
}

TEST(PerftTool, RefusesBadDepths) {
    // "4x" must be refused as a whole, not read as 4.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"perft"}, {"perft", "x"}, {"perft", "-1"}, {"perft", "4x"}, {"perft", "99"}}) {
        EngineProcess engine(args);
        EXPECT_EQ(engine.read_to_end(), "");
        EXPECT_EQ(engine.wait_exit(), 2) << args.back();
        EXPECT_NE(engine.stderr_text().find("usage"), std::string::npos) << args.back();
    }
}

// The thinking budget from the front end's clocks, directly and through the loop's
// level/st/otim/time commands read from standard input.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "interface/settings.h"
#include "interface/xboard.h"
#include "position/board.h"
#include "support/position_check.h"
#include "support/stdin_feed.h"

namespace {

struct BudgetCase {
    const char* what;
    TimeControl tc;
    int game_ply, side, centiseconds;
    int budget;
    int opponent_after, passed_after;
};

TEST(TimeBudget, FollowsTheControlKind) {
    const BudgetCase cases[] = {
        {"40 moves in 5 min, white's first move", {40, 0, 0, 0}, 0, WHITE, 30000, 300000 / 39, 0, 0},
        {"same, black's first move", {40, 0, 0, 0}, 1, BLACK, 30000, 300000 / 40, 0, 0},
        {"increment 12 s, opponent clock unknown", {0, 12000, 0, 0}, 0, WHITE, 12000, 16615, 0, 0},
        {"sudden death, low own clock", {0, 0, 0, 0}, 0, WHITE, 900, 111, 4100, 0},
        {"sudden death, behind on the clock", {0, 0, 70000, 0}, 0, WHITE, 6000, 60000 / 36, 70000, 0},
        {"sudden death, ahead", {0, 0, 50000, 0}, 0, WHITE, 6000, 60000 / 26, 50000, 0},
        {"last move before the control", {40, 0, 0, 0}, 76, WHITE, 3000, 30000 / 4, 0, 1},
        {"after the control, ahead", {40, 0, 20000, 1}, 90, WHITE, 3000, 30000 / 16, 20000, 1},
        {"after the control, behind", {40, 0, 40000, 1}, 90, WHITE, 3000, 30000 / 25, 40000, 1},
        {"control overshot in force mode", {40, 0, 20000, 0}, 80, WHITE, 3000, 30000 / 16, 20000, 1},
        {"control overshot, behind", {40, 0, 40000, 0}, 100, BLACK, 3000, 30000 / 25, 40000, 1},
        {"negative increment", {0, -5000, 20000, 0}, 0, WHITE, 3000, 30000 / 16, 20000, 1},
    };
    for (const BudgetCase& c : cases) {
        game_ply = c.game_ply;
        side = c.side;
        TimeControl tc = c.tc;
        EXPECT_EQ(time_budget(tc, c.centiseconds), c.budget) << c.what;
        EXPECT_EQ(tc.opponent_ms, c.opponent_after) << c.what;
        EXPECT_EQ(tc.control_passed, c.passed_after) << c.what;
    }
    game_ply = 0;
    side = WHITE;
}

// Runs the protocol loop over the given lines; it returns at their end.
void run_loop(const std::string& lines) {
    ASSERT_TRUE(feed_stdin(lines));
    xboard_loop();
}

struct LoopCase {
    const char* lines;
    int time_limit, depth_limit;
};

TEST(XboardLoop, ClockCommandsSetTheLimits) {
    const LoopCase cases[] = {
        {"new\nlevel 40 5 0\ntime 30000\n", 7692, 64},
        {"new\nlevel 0 2 12\ntime 12000\notim 12000\n", 16615, 64},
        {"new\nlevel 0 2:30 12\ntime 12000\n", 16615, 64},
        {"new\ntime 900\n", 111, 64},
        {"new\nst 10\n", 10000, 64},
        {"new\nst 10\ntime 30000\n", 300000 / 26, 64},
        {"new\nsd 6\n", DEPTH_ONLY_TIME_LIMIT, 6},
        {"new\nsd 6\nsd x\n", DEPTH_ONLY_TIME_LIMIT, 6},
        {"new\nst 7\nst\n", 7000, 64},
        {"new\notim 50000\ntime 30000\n", 300000 / 36, 64},
        {"new\nlevel 40 5 0\nlevel x\ntime 30000\n", 7692, 64},
        {"new\nlevel 0 1 3\nlevel 0 1\ntime 6000\n", 60000 / 26 + 3000, 64},
        {"new\nlevel 40 5 0\ntime 30000\nnew\ntime 30000\n", 7692, 64},
    };
    for (const LoopCase& c : cases) {
        setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        run_loop(c.lines);
        EXPECT_EQ(time_limit, c.time_limit) << c.lines;
        EXPECT_EQ(depth_limit, c.depth_limit) << c.lines;
    }
}

}  // namespace

// The thinking budget from the front end's clocks, directly and through the loop's
// level/st/otim/time commands read from standard input.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "search/game.h"
#include "interface/xboard.h"
#include "position/board.h"
#include "support/position_check.h"
#include "support/stdin_feed.h"
#include "interface/settings.h"

namespace {

// One row of a budget table: the state given to time_budget, the milliseconds expected back, and
// two fields of the TimeControl as they should stand after the call.
struct BudgetCase {
    const char* what;
    // In milliseconds where it holds times, while centiseconds below is the unit of the time
    // command: 30000 there is 300000 ms.
    TimeControl tc;
    // game_ply and side are copied to the globals of the same name, which the divisor for moves
    // per control depends on.
    int game_ply, side, centiseconds;
    int budget;
    int opponent_after, passed_after;
};

// Each case's budget and what the rule leaves in the fields; the game state set back after.
template <std::size_t N>
void check_budgets(const BudgetCase (&cases)[N]) {
    for (const BudgetCase& c : cases) {
        pos.game_ply = c.game_ply;
        pos.side = c.side;
        TimeControl tc = c.tc;
        EXPECT_EQ(time_budget(tc, c.centiseconds), c.budget) << c.what;
        EXPECT_EQ(tc.opponent_ms, c.opponent_after) << c.what;
        EXPECT_EQ(tc.control_passed, c.passed_after) << c.what;
    }
    pos.game_ply = 0;
    pos.side = WHITE;
}

TEST(TimeBudget, FollowsTheControlKind) {
    // Expected values keep the divisor visible. With 120000 ms left, a 12 s increment and an
    // opponent clock of 0, the share is 120000 / 26 = 4615, and adding 12000 gives 16615.
    const BudgetCase cases[] = {
        {"40 moves in 5 min, white's first move", {40, 0, 0, 0}, 0, WHITE, 30000, 300000 / 39, 0, 0},
        {"same, black's first move", {40, 0, 0, 0}, 1, BLACK, 30000, 300000 / 40, 0, 0},
        {"increment 12 s, opponent clock unknown", {0, 12000, 0, 0}, 0, WHITE, 12000, 16615, 0, 0},
        {"sudden death, behind on the clock", {0, 0, 70000, 0}, 0, WHITE, 6000, 60000 / 36, 70000, 0},
        {"sudden death, ahead", {0, 0, 50000, 0}, 0, WHITE, 6000, 60000 / 26, 50000, 0},
        {"last move before the control", {40, 0, 0, 0}, 76, WHITE, 3000, 30000 / 4, 0, 1},
        {"after the control, ahead", {40, 0, 20000, 1}, 90, WHITE, 3000, 30000 / 16, 20000, 1},
        {"after the control, behind", {40, 0, 40000, 1}, 90, WHITE, 3000, 30000 / 25, 40000, 1},
        {"control overshot in force mode", {40, 0, 20000, 0}, 80, WHITE, 3000, 30000 / 16, 20000, 1},
        {"control overshot, behind", {40, 0, 40000, 0}, 100, BLACK, 3000, 30000 / 25, 40000, 1},
        {"negative increment", {0, -5000, 20000, 0}, 0, WHITE, 3000, 30000 / 16, 20000, 1},
    };
    check_budgets(cases);
}

// Ten seconds or less: the thrifty divisors on the clock really left, and a reserve
// that no increment buys off.
TEST(TimeBudget, LowClockSpendsWhatIsReallyLeft) {
    // The reserve is the larger of 150 ms and a quarter of the clock. At 1000 ms with a 2 s
    // increment, 1000 / 36 + 2000 would exceed the clock, so the budget is cut to 1000 - 250 =
    // 750.
    const BudgetCase cases[] = {
        {"sudden death, 9 s", {0, 0, 0, 0}, 0, WHITE, 900, 9000 / 36, 0, 0},
        {"sudden death, ahead on the clock still thrifty", {0, 0, 1000, 0}, 0, WHITE, 900, 9000 / 36, 1000, 0},
        {"9 s + 1 s", {0, 1000, 9000, 0}, 0, WHITE, 900, 9000 / 36 + 1000, 9000, 0},
        {"0.2 s + 1 s: the clock less the reserve", {0, 1000, 200, 0}, 0, WHITE, 20, 200 - 150, 200, 0},
        {"0.5 s + 1 s", {0, 1000, 500, 0}, 0, WHITE, 50, 500 - 150, 500, 0},
        {"1 s + 2 s: the reserve is a quarter", {0, 2000, 1000, 0}, 0, WHITE, 100, 1000 - 250, 1000, 0},
        {"2 s + 5 s", {0, 5000, 2000, 0}, 0, WHITE, 200, 2000 - 500, 2000, 0},
        {"0.1 s: nothing to spend", {0, 100, 0, 0}, 0, WHITE, 10, 0, 0, 0},
        {"a clock below zero", {0, 0, 0, 0}, 0, WHITE, -1, 0, 0, 0},
        {"40 moves, 5 s left", {40, 0, 0, 0}, 0, WHITE, 500, 5000 / 39, 0, 0},
        {"last move before the control", {40, 0, 0, 0}, 76, WHITE, 500, 5000 / 4, 0, 1},
        {"after the control, ahead but thrifty", {40, 0, 1000, 1}, 90, WHITE, 500, 5000 / 25, 1000, 1},
        {"moves per control at the int minimum", {INT_MIN, 0, 0, 0}, 0, WHITE, 100, 1000 / 25, 0, 1},
        {"and above ten seconds", {INT_MIN, 0, 0, 0}, 0, WHITE, 30000, 300000 / 16, 0, 1},
        {"moves per control at the int maximum", {INT_MAX, 0, 0, 0}, 1, BLACK, 30000, 0, 0, 0},
    };
    check_budgets(cases);

    // Every low clock and increment: a small share of the clock plus at most the
    // increment, and never the reserve.
    for (int cs : {1, 5, 10, 16, 20, 50, 100, 200, 500, 999, 1000})
        for (int inc : {0, 10, 50, 100, 1000, 2000, 5000}) {
            // Both clocks are equal here, in milliseconds.
            TimeControl tc{0, inc, 10 * cs, 0};
            const int b = time_budget(tc, cs);
            EXPECT_GE(b, 0) << cs << " " << inc;
            EXPECT_LE(b, 10 * cs / 36 + inc) << cs << " " << inc;
            // For clocks up to 150 ms this bound is 0, which together with the first check forces
            // a budget of exactly 0.
            EXPECT_LE(b, std::max(0, 10 * cs - 150)) << cs << " " << inc;
        }
}

// Whole games at fast clocks with an increment, each move spending its budget and a few milliseconds more
// (the last poll, the pipe): the clock never runs out, and settles above the reserve.
TEST(TimeBudget, FastGamesEndWithTimeLeft) {
    constexpr int OVERHEAD_MS = 5;
    struct Game {
        int base_ms, increment_ms;
    };
    for (const Game g : {Game{5000, 50}, Game{1000, 10}, Game{1000, 100}, Game{200, 1000}, Game{500, 1000},
                         Game{1000, 2000}, Game{2000, 5000}}) {
        // Kept for the whole game, so whatever time_budget stores in it carries over to the next
        // move.
        TimeControl tc{0, g.increment_ms, 0, 0};
        int clock = g.base_ms;
        int lowest = clock;
        for (int move = 0; move < 300; ++move) {
            tc.opponent_ms = clock;
            // Dividing by 10 drops up to 9 ms, as a clock sent in centiseconds would.
            clock -= time_budget(tc, clock / 10) + OVERHEAD_MS;
            // Taken before the increment is added, when the clock is at its lowest. From 200 ms
            // with a 1 s increment, the first move spends 50 + 5 and leaves 145.
            lowest = std::min(lowest, clock);
            clock += g.increment_ms;
        }
        EXPECT_GT(lowest, 0) << g.base_ms << " + " << g.increment_ms;
    }
}

// Runs the protocol loop over the given lines; it returns at their end.
void run_loop(const std::string& lines) {
    // A failed assertion leaves only this function, so the caller still goes on to compare the
    // limits.
    ASSERT_TRUE(feed_stdin(lines));
    xboard_loop();
}

// Input for one run of the loop and the global limits it should leave; no row sends a go.
struct LoopCase {
    const char* lines;
    int time_limit, depth_limit;
};

TEST(XboardLoop, ClockCommandsSetTheLimits) {
    // Malformed or incomplete commands keep the earlier setting, and fractions of a millisecond
    // are dropped: 2.0125 s gives 2012. The huge negative move count must act as a negative one,
    // 1000 / 25 = 40; cut down to 0 it would mean sudden death and 1000 / 36 = 27.
    const LoopCase cases[] = {
        {"new\nlevel 40 5 0\ntime 30000\n", 7692, 64},
        {"new\nlevel 0 2 12\ntime 12000\notim 12000\n", 16615, 64},
        {"new\nlevel 0 2:30 12\ntime 12000\n", 16615, 64},
        {"new\ntime 900\n", 9000 / 36, 64},
        {"new\nlevel 0 0:20 1\ntime 20\notim 20\n", 50, 64},
        {"new\nst 0.5\n", 500, 64},
        {"new\nst 1.5\n", 1500, 64},
        {"new\nst 2.0125\n", 2012, 64},
        {"new\nst 0.5\nst x\n", 500, 64},
        {"new\nlevel 0 1 0.5\ntime 6000\n", 60000 / 26 + 500, 64},
        {"new\nlevel 0 0:30 0.3\ntime 3000\n", 30000 / 26 + 300, 64},
        {"new\nlevel 0 0:30 .25\ntime 3000\n", 30000 / 26 + 250, 64},
        {"new\nlevel 0 0:30 0.3\nlevel 0 1 x\ntime 3000\n", 30000 / 26 + 300, 64},
        {"new\nlevel -9223372036854775808 5 0\ntime 100\n", 1000 / 25, 64},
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
        // Rows must not affect each other: "time 900" expects 250 ms, without the 12 s increment
        // of the row before. Within one run, though, a second "new" keeps the level, as the last
        // row shows.
        setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        run_loop(c.lines);
        EXPECT_EQ(time_limit, c.time_limit) << c.lines;
        EXPECT_EQ(depth_limit, c.depth_limit) << c.lines;
    }
}

}  // namespace

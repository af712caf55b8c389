// What the console's N and C commands change inside the engine: the limits, and the
// side to move with its key.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "interface/console.h"
#include "search/game.h"
#include "position/board.h"
#include "support/position_check.h"
#include "support/stdin_feed.h"
#include "interface/settings.h"

namespace {

void answer_with(const std::string& lines) {
    ASSERT_TRUE(feed_stdin(lines));
}

struct LevelCase {
    const char* answers;
    int time_limit, depth_limit;
};

TEST(ConsoleLevel, SecondsOrADepth) {
    // The first answer is a number of seconds, stored in milliseconds, except 13, which makes the
    // second line a depth. Text with no leading number counts as 0, while +12abc is read as 12 and
    // stored as 12000.
    const LevelCase cases[] = {
        {"5\n", 5000, 64},
        {"13\n7\n", DEPTH_ONLY_TIME_LIMIT, 7},
        {"x\n", 0, 64},
        {"+12abc\n", 12000, 64},
        {" 5\n", 0, 64},  // the number must start the line
    };
    for (const LevelCase& c : cases) {
        setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        // Both limits start over for each case, so the depth of 7 cannot carry into the cases that
        // expect 64.
        time_limit = DEFAULT_TIME_LIMIT;
        depth_limit = DEFAULT_DEPTH_LIMIT;
        answer_with(c.answers);
        set_level();
        EXPECT_EQ(time_limit, c.time_limit) << c.answers;
        EXPECT_EQ(depth_limit, c.depth_limit) << c.answers;
    }
}

TEST(ConsoleLine, CutsLongLinesAndUpperCases) {
    answer_with(std::string(400, 'a') + "\nnext line\n");
    char buf[CONSOLE_LINE_SIZE];
    read_command_line("", buf, sizeof buf);
    // One place is kept for the terminating null. The rest of the 400 characters is dropped up to
    // the newline, so the next read starts at the following line.
    EXPECT_EQ(std::string(buf), std::string(CONSOLE_LINE_SIZE - 1, 'A'));
    read_command_line("", buf, sizeof buf);
    EXPECT_STREQ(buf, "NEXT LINE");
}

TEST(ConsoleSide, FlipKeepsTheKeyInStep) {
    setup("4k3/8/8/3pP3/8/8/8/4K3 w - -");
    flip_side();
    EXPECT_EQ(pos.side, BLACK);
    EXPECT_EQ(position_inconsistency(), "");
    flip_side();
    EXPECT_EQ(pos.side, WHITE);
    EXPECT_EQ(position_inconsistency(), "");
}

}  // namespace

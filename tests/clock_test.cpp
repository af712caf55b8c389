// The millisecond clock, the two input polls with a pipe standing in for standard
// input, and the stop test that combines them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <time.h>
#include <unistd.h>

#include "search/game.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/think.h"

namespace {

// The time the engine sees while clock_source points at fake_clock. It stands still until a test
// assigns it, so deadlines are hit exactly and without waiting.
std::int64_t fake_now = 0;
std::int64_t fake_clock() { return fake_now; }

// Standard input replaced by a pipe whose write end the test holds.
class PipedStdin : public ::testing::Test {
protected:
    void SetUp() override {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        saved_ = dup(STDIN_FILENO);
        dup2(p[0], STDIN_FILENO);
        close(p[0]);
        writer_ = p[1];
        std::clearerr(stdin);
        input_hook = nullptr;
        limits.pondering = false;
        search_thread.abort = 0;
        input_polling = 1;
        clock_source = fake_clock;
        fake_now = 0;
        deadline = 1000;
    }
    void TearDown() override {
        if (writer_ >= 0) close(writer_);
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        std::clearerr(stdin);
        clock_source = monotonic_ms;
        input_hook = nullptr;
        input_polling = 1;
    }
    void type(const char* text) { ASSERT_EQ(write(writer_, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text))); }
    void close_writer() {
        close(writer_);
        writer_ = -1;
    }
    int saved_ = -1, writer_ = -1;
};

// The search measures durations on the monotonic clock, in whole milliseconds, so a
// time of day set while it thinks changes no budget.
TEST(Clock, NowIsMonotonicMilliseconds) {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::int64_t expected = static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    std::int64_t now = now_ms();
    EXPECT_GE(now, expected);
    EXPECT_LT(now - expected, 1000);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t next = now_ms();
        ASSERT_GE(next, now) << "the clock went back";
        now = next;
    }
}

TEST_F(PipedStdin, TheClockStopsOnlyASearchThatIsNotPondering) {
    input_polling = 0;
    struct Case {
        int pondering;
        std::int64_t now;
        bool fires;
    };
    const Case cases[] = {{0, 999, false}, {0, 1000, true}, {0, 5000, true}, {1, 5000, false}};
    for (const Case& c : cases) {
        search_thread.abort = 0;
        limits.pondering = c.pondering != 0;
        fake_now = c.now;
        EXPECT_EQ(stop_test_fired(), c.fires) << c.pondering << " " << c.now;
        EXPECT_EQ(search_thread.abort, c.fires ? 1 : 0);
    }
    limits.pondering = false;
}

TEST_F(PipedStdin, XboardPollSeesOnlyWhatTheSystemHolds) {
    input_hook = [] { return input_ready() != 0; };  // as the xboard loop installs it
    EXPECT_EQ(input_ready(), 0);
    stop_test();
    EXPECT_EQ(search_thread.abort, 0);
    type("ping 3\n");
    EXPECT_EQ(input_ready(), 1);
    stop_test();
    EXPECT_EQ(search_thread.abort, 1);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    EXPECT_STREQ(line, "ping 3\n");
    EXPECT_EQ(input_ready(), 0);
    close_writer();
    EXPECT_EQ(input_ready(), 1) << "the end of input counts as readable";
}

TEST_F(PipedStdin, ConsoleKeyIsPushedBackAndKeepsFiringUntilRead) {
    EXPECT_EQ(key_pressed(), 0);
    type("r\n");
    EXPECT_EQ(key_pressed(), 1);
    stop_test();
    EXPECT_EQ(search_thread.abort, 1);
    EXPECT_EQ(key_pressed(), 1) << "the pushed-back key is still waiting";
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    EXPECT_STREQ(line, "r\n") << "the key begins the next line";
    EXPECT_EQ(key_pressed(), 0);
    // The poll leaves the stream and the descriptor as it found them.
    type("go\n");
    ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
    EXPECT_STREQ(line, "go\n");
    close_writer();
    EXPECT_EQ(key_pressed(), 1) << "the end of input stops a search as a key does";
    EXPECT_EQ(key_pressed(), 1) << "and keeps stopping them";
    EXPECT_EQ(std::fgets(line, sizeof line, stdin), nullptr) << "the console then meets the end";
}

}  // namespace

// A movetime is never overrun: the margin comes off it, and a time too short to give
// the margin is halved instead.
TEST(Clock, MovetimeBudgetLeavesTheMargin) {
    const struct {
        long long movetime;
        int budget;
    } cases[] = {{1000, 980}, {41, 21}, {40, 20}, {10, 5}, {1, 0}, {0, 0}, {2147483647, 2147483627}};
    for (const auto& c : cases) EXPECT_EQ(movetime_budget(c.movetime), c.budget) << c.movetime;
}

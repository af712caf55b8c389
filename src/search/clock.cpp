#include "search/clock.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/select.h>
#include <sys/time.h>
#include <time.h>
#include <termios.h>
#include <unistd.h>

#include "position/board.h"
#include "search/game.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/think.h"

std::int64_t search_start;
std::int64_t deadline;
std::int64_t budget_start;
bool (*input_hook)() = nullptr;
std::int64_t (*clock_source)() = monotonic_ms;
int input_polling = 1;

std::int64_t monotonic_ms() {
    // The monotonic clock, not the wall clock: a time of day set back or forward while
    // the engine thinks must not stretch or cut its budget. 64-bit milliseconds do not
    // wrap, so comparing the count with the deadline stays exact however long the
    // process runs.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::int64_t now_ms() { return clock_source(); }

int input_ready() {
    fd_set read_set;
    FD_ZERO(&read_set);
    FD_SET(STDIN_FILENO, &read_set);
    timeval zero{};
    return select(STDIN_FILENO + 1, &read_set, nullptr, nullptr, &zero) > 0 ? 1 : 0;
}

int key_pressed() {
    // A terminal delivers a key only at the end of a line in canonical mode, so the
    // poll turns that and the echo off for one non-blocking read. When standard
    // input is no terminal the terminal calls fail harmlessly and the read still
    // tells whether data is waiting.
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios raw = saved;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    const int flags = fcntl(STDIN_FILENO, F_GETFL);
    fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK);
    const int c = std::getchar();
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    fcntl(STDIN_FILENO, F_SETFL, flags);
    if (c == EOF) {
        // The end of input fires as a key would: the search stops, and the console's next
        // read meets the same end and ends the program. The end stays marked on the stream.
        if (std::feof(stdin)) return 1;
        // Nothing waiting: the failed read must not leave its mark on the stream that the
        // console reads next.
        std::clearerr(stdin);
        return 0;
    }
    // The key begins the next command line the console reads.
    std::ungetc(c, stdin);
    return 1;
}

void start_budget(int budget_ms) {
    limits.time_ms = budget_ms;
    budget_start = now_ms();
    deadline = budget_start + budget_ms;
}

int stop_test_mask = POLL_INTERVAL - 1;

namespace {
thread_local constinit int fine_tests = 0;  // node-limit tests since the last look at the clock
}

bool stop_test_fired() {
    if (helper_slot != 0) return helper_stop_test();  // helpers never look at the clock or input
    // The first iteration always ends, so that even the smallest limit plays a searched move.
    if (limits.node_limit > 0 && search_thread.iteration_depth > 1 && search_nodes_total() >= limits.node_limit) {
        search_thread.abort = 1;
        return true;
    }
    if (stop_test_mask != POLL_INTERVAL - 1 && ++fine_tests < POLL_INTERVAL / NODE_LIMIT_INTERVAL) return false;
    fine_tests = 0;
    bool fire = !limits.pondering && now_ms() >= deadline;
    if (!fire && input_polling) {
        if (input_hook) fire = input_hook();
        else fire = key_pressed() != 0;
    }
    if (fire) search_thread.abort = 1;
    return fire;
}

void stop_test() { stop_test_fired(); }

namespace {
int clamp_to_int(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }
}  // namespace

int time_budget(TimeControl& tc, int centiseconds) {
    // All in long long: no field, however extreme, can overflow the arithmetic.
    const long long own = 10LL * centiseconds;
    // With ten seconds or less the thrifty divisors apply, to the time really left.
    const bool low = centiseconds <= LOW_CLOCK_CS;
    long long budget = -1;
    if (tc.moves_per_control == 0 && tc.increment_ms >= 0) {
        budget = (low || own < tc.opponent_ms ? own / 36 : own / 26) + tc.increment_ms;
    } else {
        if (!tc.control_passed) {
            const long long left = static_cast<long long>(tc.moves_per_control) - pos.game_ply / 2 - (pos.side == WHITE ? 1 : 0);
            if (left > 1) {
                budget = own / left;
            } else {
                // At the last move before the control spend a quarter. A count at or below
                // 0 (moves made in force mode, a set-up mid-control) has passed the control too.
                tc.control_passed = 1;
                if (left == 1) budget = own / 4;
            }
        }
        if (budget < 0) budget = !low && own > tc.opponent_ms ? own / 16 : own / 25;
    }
    if (low) {
        // A low clock keeps a reserve whatever the increment, or the move would arrive
        // after the flag falls; with none left to spend, the one iteration that always
        // runs decides.
        const long long reserve = std::max(LOW_CLOCK_RESERVE_MS, own / LOW_CLOCK_RESERVE_SHARE);
        budget = std::clamp(budget, 0LL, std::max(0LL, own - reserve));
    }
    return clamp_to_int(budget);
}

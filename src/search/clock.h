// The millisecond clock and the two non-blocking looks at standard input.
// search_start and deadline are set by the driver at the start of every search.
#pragma once

#include <cstdint>

extern std::int64_t search_start;
extern std::int64_t deadline;
// When the budget began: the start of the search, or the moment a search on the
// opponent's time became the real one. The rule that starts no iteration after half
// the budget counts from here.
extern std::int64_t budget_start;
// The budget of a running search from now on: its limits' time, budget_start and deadline.
void start_budget(int budget_ms);

// What the stop test asks of waiting input; true stops the search. Null: the console's
// key test (key_pressed). Written by the front ends only: the xboard loop installs
// the descriptor test (input_ready) and, while it ponders, its own reader, which
// answers pings; UCI its reader for the duration of a search.
extern bool (*input_hook)();

// now_ms reads the time through this pointer: monotonic_ms, unless a test injects
// a clock of its own to drive the time rules without waiting.
extern std::int64_t (*clock_source)();
std::int64_t monotonic_ms();  // CLOCK_MONOTONIC in milliseconds: for durations, never a date

// 1 (the default): waiting input stops a search. The bench tool clears it, so that
// input arriving on its standard input cannot change its node counts.
extern int input_polling;

std::int64_t now_ms();  // the search's clock in milliseconds (clock_source)
int input_ready();      // xboard: descriptor 0 readable now
int key_pressed();      // console: a character waiting (pushed back for the next line), or the end of input

// The clock and input are looked at every POLL_INTERVAL counted nodes (of either
// counter). A search with a node limit runs the test every NODE_LIMIT_INTERVAL nodes,
// so that it stops close to the limit, but still looks at the clock and input only at
// the usual interval. stop_test_mask is the interval in force less one, set by the
// driver before each search (no thread searches then).
inline constexpr int POLL_INTERVAL = 8192;
inline constexpr int NODE_LIMIT_INTERVAL = 256;
extern int stop_test_mask;

// Run every stop_test_mask + 1 counted nodes; sets search_thread.abort on a spent budget, a
// reached node limit or waiting input.
void stop_test();
// The same test, telling whether it fired this time.
bool stop_test_fired();

// The time-control fields of a game: what the xboard loop keeps from level, otim and
// time, and what the UCI loop fills from each go.
struct TimeControl {
    int moves_per_control = 0;  // 0: the whole game is one control
    int increment_ms = 0;
    int opponent_ms = 0;        // latest otim
    int control_passed = 0;     // 1 after the last move before the control
};

// The budget of one search from our clock in centiseconds; may set control_passed.
// Reads game_ply and side.
int time_budget(TimeControl& tc, int centiseconds);

// With ten seconds or less on our clock the budget is spent thriftily, and a reserve
// is never budgeted: the pipe, the process and the last poll take time after the move
// is chosen. The reserve is a fixed part or the clock's share, whichever is more.
inline constexpr int LOW_CLOCK_CS = 1000;
inline constexpr long long LOW_CLOCK_RESERVE_MS = 150;
inline constexpr int LOW_CLOCK_RESERVE_SHARE = 4;  // a quarter

// A time asked for outright (UCI movetime) is never overrun: the margin is left for
// the pipe and the last node interval; a time too short for it is halved.
inline constexpr long long MOVETIME_MARGIN_MS = 20;
inline int movetime_budget(long long movetime_ms) {
    return static_cast<int>(movetime_ms > 2 * MOVETIME_MARGIN_MS ? movetime_ms - MOVETIME_MARGIN_MS : movetime_ms / 2);
}


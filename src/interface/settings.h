// Operator settings shared by the console, the xboard loop and the search driver.
#pragma once

extern int xboard_mode;     // 1 once XBOARD was given; written by the console loop only
extern int force_mode;      // 1 = moves are only made, not answered; console DOS/GO/AUTO, xboard force/go/new/playother
extern int time_limit;      // ms budget of one search; init_game, console N, xboard st/sd/time, test suite
extern int depth_limit;     // deepest iteration; init_game, N 13, xboard sd, test suite, bench (setups keep it)
extern int test_mode;       // 1 after TEST: no side banner after the engine's move; init_game, test suite
extern int ponder_enabled;  // 1 = think on the opponent's time; xboard hard/easy, init_game
extern int post_thinking;   // 1 = thinking lines under xboard (the console always has them); xboard post/nopost

inline constexpr int DEPTH_ONLY_TIME_LIMIT = 33554432;  // 2^25 ms: a search bounded by depth alone
inline constexpr int DEFAULT_TIME_LIMIT = 40000;
inline constexpr int DEFAULT_DEPTH_LIMIT = 64;

// The settings of the two loops that share one game, the console and the xboard loop
// (UCI keeps its own): the level their searches run at and the modes their commands
// set. Each line says who writes it; the search reads none of them, it is handed a
// SearchLimits value made by level_limits.
#pragma once

#include "search/think.h"

extern int xboard_mode;     // 1 once XBOARD was given; written by the console's XBOARD command only
extern int force_mode;      // 1 = moves are only made, not answered; console DOS/GO/AUTO, xboard force/go/new/playother
extern int time_limit;      // ms budget of one search; console N, xboard st/sd/time, the test suite, reset_level
extern int depth_limit;     // deepest iteration; console N, the test suite, reset_level
extern int test_mode;       // 1 after TEST: no side banner after the engine's move; the test suite, reset_level
extern int ponder_enabled;  // 1 = think on the opponent's time after a move; xboard hard/easy, reset_level
extern int post_thinking;   // 1 = thinking lines under xboard (the console always has them); xboard post/nopost

// A new game's level: the default time and depth, no test mode, no pondering. The
// console's and xboard's new game; a refused setup keeps the level as it was.
void reset_level();

// The limits of the next search at this level.
SearchLimits level_limits();

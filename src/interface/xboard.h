// The xboard protocol, version 2, after the console's XBOARD.
#pragma once

#include "search/clock.h"  // TimeControl and time_budget, the clock rule the loop feeds

inline constexpr int XBOARD_LINE_SIZE = 256;  // longer lines arrive in pieces, each handled as a line

// Reads and answers commands until the end of standard input; "quit" ends the process.
void xboard_loop();

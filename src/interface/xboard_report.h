// What the xboard protocol shows of the search: thinking lines (when posted), the move,
// and the game's end as a result line.
#pragma once

#include "search/report.h"

const SearchReport& xboard_report();  // installed by the xboard loop

// The protocol's move line for moves[index] ("move e7e8q  ").
void print_xboard_move(int index);

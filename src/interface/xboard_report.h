// What the xboard protocol shows of the search: thinking lines (when posted), the move,
// and the game's end as a result line; in analysis, the lines of every iteration and the
// status that "." asks for.
#pragma once

#include <vector>

#include "position/types.h"
#include "search/report.h"
#include "search/think.h"

const SearchReport& xboard_report();  // installed by the xboard loop

// The protocol's move line for moves[index] ("move e7e8q  ").
void print_xboard_move(int index);

// The reporter of an analysis search: its thinking lines from the first iteration on,
// posted or not (an analysis shows nothing else), and the root moves it has begun.
const SearchReport& xboard_analysis_report();
// Before each analysis search: the legal root moves, the ones the status counts.
void start_analysis_status(const std::vector<Move>& root_moves);
// After it: the status stays that of the search's end.
void end_analysis_status();
// "stat01: TIME NODES DEPTH MOVESLEFT TOTALMOVES": centiseconds, the nodes of every
// search thread, the iteration, and the legal root moves still to begin in it out of all.
void print_analysis_status();

// The move a "hint" suggests, from 0 when none is known: after one of our moves the
// reply its search expected; in analysis the best move found so far.
RootMove xboard_hint();
void forget_xboard_hint();  // the position changed: what was expected no longer holds

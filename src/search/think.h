// The search driver: iterative deepening over the root moves, time rules, the move
// decision and its announcements, and pondering.
#pragma once

extern int pondering;  // 1 during a search on the opponent's time; set by think, cleared by the loops

// Decide, print and make the engine's move for the side to move.
void think();

// The iterative deepening of one search thread over the root list of ply 0, from
// iteration first_depth on (the first with a full window); returns the score of the
// last iteration. Run by think and by every helper thread of the search.
int iterate(int legal_moves, int first_depth);

// Deepest iteration any search may start whatever the depth limit; 0 = no cap. Set
// only by fuzz targets, which must keep every search short.
extern int iteration_cap;

// The search driver: iterative deepening over the root moves, time rules, the move
// decision and its announcements, and pondering.
#pragma once

extern int pondering;  // 1 during a search on the opponent's time; set by think, cleared by the loops

// Decide, print and make the engine's move for the side to move.
void think();

// Deepest iteration any search may start whatever the depth limit; 0 = no cap. Set
// only by fuzz targets, which must keep every search short.
extern int iteration_cap;

// Move-ordering state read by the generators and written by the search:
// hash_move by every table probe and internal deepening; pv by the search nodes and
// the driver (row 0); killers, history and history_max by the cut-off update and
// the clear at the start of every search.
#pragma once

#include <array>

#include "position/types.h"

inline constexpr int HISTORY_PLANES = 14;    // moving piece code + 7
inline constexpr int HISTORY_MAX_CAP = 17000;

extern MovePair hash_move;
extern std::array<std::array<MovePair, PLY_CAPACITY>, PLY_CAPACITY> pv;  // triangular: row r from column r
extern std::array<MovePair, PLY_CAPACITY> mate_killer, killer1, killer2;
extern std::array<std::array<std::array<int, BOARD_CELLS>, BOARD_CELLS>, HISTORY_PLANES> history;
extern int history_max;

// Zero the killers and history at the start of a search.
void clear_ordering();

// Called when a searched move's score rose above the node's alpha.
void cutoff_update(const Move& m, int score, int beta, int depth, int at_ply);

// Index of the best-scored unpicked move of the current ply's list, or -1 when none is
// left; *score receives its ordering score. The move is marked as picked.
int pick_move(int* score);

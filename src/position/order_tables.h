// Move-ordering state read by the generators and written by the search:
// hash_move by every table probe and internal deepening; pv and pv_promotion by the
// search nodes and the driver (row 0); killers, history and history_max by the cut-off
// update and the clear at the start of every search. One set per search thread.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"

inline constexpr int HISTORY_PLANES = 14;    // moving piece code + 7
inline constexpr int HISTORY_MAX_CAP = 17000;

// The tables themselves, one value per search thread.
struct OrderTables {
    MovePair hash_move;
    std::array<std::array<MovePair, PLY_CAPACITY>, PLY_CAPACITY> pv;  // triangular: row r from column r
    // The promotion kind (0 for none) of each pv entry, beside the pair rather than in
    // it, so that the ordering matches on from/to and the pairs' size stay as they are.
    std::array<std::array<std::uint8_t, PLY_CAPACITY>, PLY_CAPACITY> pv_promotion;
    std::array<MovePair, PLY_CAPACITY> mate_killer, killer1, killer2;
    std::array<std::array<std::array<int, BOARD_CELLS>, BOARD_CELLS>, HISTORY_PLANES> history;
    int history_max;
};
extern thread_local constinit OrderTables ordering;

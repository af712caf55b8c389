// Endgame terms of knights, bishops, rooks, queens and kings. C is WHITE or BLACK;
// each term returns the piece's contribution to its own side.
#pragma once

#include "eval/eval_tables.h"

// clang-format off
// Both tables are the same seen from either side.
inline constexpr SquareTable king_table_eg = on_mailbox(Grid{
    -30, -20, -10,  -5,  -5, -10, -20, -30,   // 8
    -20, -10,   0,  10,  10,   0, -10, -20,   // 7
    -10,   0,  10,  20,  20,  10,   0, -10,   // 6
      0,  10,  20,  30,  30,  20,  10,   0,   // 5
      0,  10,  20,  30,  30,  20,  10,   0,   // 4
    -10,   0,  10,  20,  20,  10,   0, -10,   // 3
    -20, -10,   0,  10,  10,   0, -10, -20,   // 2
    -30, -20, -10,  -5,  -5, -10, -20, -30,   // 1
});
inline constexpr SquareTable queen_table_eg = on_mailbox(Grid{
    -30, -20, -10,  -8,  -8, -10, -20, -30,   // 8
    -20,  -8,  -4,   0,   0,  -4,  -8, -20,   // 7
    -10,   0,   0,   0,   0,   0,   0, -10,   // 6
     -8,   0,   0,   0,   0,   0,   0,  -8,   // 5
     -8,   0,   0,   0,   0,   0,   0,  -8,   // 4
    -10,  -4,   0,   4,   4,   0,  -4, -10,   // 3
    -20,  -8,  -4,   0,   0,  -4,  -8, -20,   // 2
    -30, -20, -10,  -8,  -8, -10, -20, -30,   // 1
});
// clang-format on

template <int C> int knight_eg(int sq);
template <int C> int bishop_eg(int sq);  // records the square colour of an untrapped bishop
template <int C> int rook_eg(int sq);
template <int C> int queen_eg(int sq);
template <int C> int king_eg(int sq);

// Middlegame terms of knights, bishops, rooks, queens and kings, the knight outposts
// (both phases) and the rook-pair terms. C is WHITE or BLACK; each term returns the
// piece's contribution to its own side.
#pragma once

#include "eval/eval_tables.h"

// clang-format off
inline constexpr Grid king_mg_grid = {
    -80, -80, -80, -80, -80, -80, -80, -80,   // 8
    -80, -80, -80, -80, -80, -80, -80, -80,   // 7
    -80, -80, -80, -80, -80, -80, -80, -80,   // 6
    -30, -20, -40, -60, -60, -40, -20, -30,   // 5
    -10,  -5, -20, -40, -40, -20,  -5, -10,   // 4
     10,  10,   0, -20, -20,   0,  10,  10,   // 3
     10,  20,   0,   0,   0,   0,  20,  10,   // 2
     30,  40,   0,   0,  10,   0,  50,  40,   // 1
};
inline constexpr Grid outpost_grid = {
    0, 0,  0,  0,  0,  0, 0, 0,   // 8
    0, 0,  0,  0,  0,  0, 0, 0,   // 7
    0, 0, 10, 16, 16, 10, 0, 0,   // 6
    0, 0,  8, 16, 16,  8, 0, 0,   // 5
    0, 0,  8, 10, 10,  8, 0, 0,   // 4
    0, 0,  0,  0,  0,  0, 0, 0,   // 3
    0, 0,  0,  0,  0,  0, 0, 0,   // 2
    0, 0,  0,  0,  0,  0, 0, 0,   // 1
};
// clang-format on
inline constexpr SquareTable white_king_table_mg = on_mailbox(king_mg_grid);
inline constexpr SquareTable black_king_table_mg = on_mailbox(flip_ranks(king_mg_grid));
inline constexpr SquareTable white_outpost_table = on_mailbox(outpost_grid);
inline constexpr SquareTable black_outpost_table = on_mailbox(flip_ranks(outpost_grid));
// -5 on the edge files and the back ranks, for both colours.
inline constexpr SquareTable queen_table_mg = square_rule([](int sq) {
    if (!on_board(sq)) return 0;
    const int f = file_index(sq), r = rank_index(sq);
    return (f == 1 || f == 8 || r == 1 || r == 8) ? -5 : 0;
});

template <int C> int knight_mg(int sq);
template <int C> int bishop_mg(int sq);
template <int C> int rook_mg(int sq);   // remembers the rooks that get their full terms
template <int C> int queen_mg(int sq);  // remembers the last queen that gets its full terms
template <int C> int king_mg(int sq);

// The outpost term of a knight on a square with a non-zero outpost value; reads the
// opponent's knight and bishop counts from piece_counts.
template <int C> int knight_outpost(int sq);

// Doubled rooks, or rook and queen, on an open file or the seventh rank, from the
// squares the rook and queen terms remembered.
template <int C> int rook_pairs_mg();

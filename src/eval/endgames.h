// Routines that replace the whole evaluation in a few recognised endgames. Each takes
// the side to move and returns the final score for it, material included; all but
// the king-and-pawn routine store it in the evaluation cache.
#pragma once

#include "eval/eval_tables.h"

// What a routine returns, storing nothing, when a man the material counts promised is
// not on the board: the general evaluation then judges the position. Outside every score.
inline constexpr int NOT_RECOGNISED = -2 * INFINITE_SCORE;

// clang-format off
// The defending king's square in the mating routines: high in the centre.
inline constexpr SquareTable mate_edge = on_mailbox(Grid{
     0,  4,  8, 16, 16,  8,  4,  0,   // 8
     8, 32, 40, 48, 48, 40, 32,  4,   // 7
     8, 40, 56, 64, 64, 56, 40,  8,   // 6
    16, 48, 64, 99, 99, 64, 48, 16,   // 5
    16, 48, 64, 99, 99, 64, 48, 16,   // 4
     8, 40, 56, 64, 64, 56, 40,  8,   // 3
     4, 32, 40, 48, 48, 40, 32,  4,   // 2
     0,  4,  8, 16, 16,  8,  4,  0,   // 1
});
// Bishop and knight mate: low in the corners of the bishop's colour.
inline constexpr SquareTable bn_table_dark_bishop = on_mailbox(Grid{
    200, 150, 100,  60,  30,  20,  10,   0,   // 8
    150, 200, 150, 100,  60,  30,  20,  10,   // 7
    100, 150, 200, 150, 100,  60,  30,  20,   // 6
     60, 100, 150, 200, 150, 100,  60,  30,   // 5
     30,  60, 100, 150, 200, 150, 100,  60,   // 4
     20,  30,  60, 100, 150, 200, 150, 100,   // 3
     10,  20,  30,  60, 100, 150, 200, 150,   // 2
      0,  10,  20,  30,  60, 100, 150, 200,   // 1
});
inline constexpr SquareTable bn_table_light_bishop = on_mailbox(Grid{
      0,  10,  20,  30,  60, 100, 150, 200,   // 8
     10,  20,  30,  60, 100, 150, 200, 150,   // 7
     20,  60,  60, 100, 150, 200, 150, 100,   // 6
     60,  40, 100, 150, 200, 150, 100,  60,   // 5
     40, 100, 150, 200, 150, 100,  60,  30,   // 4
    100, 150, 200, 150, 100,  60,  30,  20,   // 3
    150, 200, 150, 100,  60,  30,  20,  10,   // 2
    200, 150, 100,  60,  30,  20,  10,   0,   // 1
});
// clang-format on

int lone_king_mate(int side_to_move);
int bishop_knight_mate(int side_to_move);
int one_piece_each(int side_to_move);
int king_pawn_king(int side_to_move);
int bishop_pawn_king(int side_to_move);
int bishop_pawn_bishop(int side_to_move);
int queen_pawn(int side_to_move);

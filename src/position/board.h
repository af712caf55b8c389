// The one position the engine works on and the record of how it got there.
// Written only by init_game, setup_fen, edit_position, make_move and take_back
// (the console's C and xboard's white/black also flip side); everything else reads.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"

extern std::array<int, BOARD_CELLS> board;    // piece code per cell, 100 on the border
extern std::array<int, BOARD_CELLS> touched;  // moves started from or ended on each square since setup
extern int white_king, black_king;            // king squares
extern int side;                              // side to move: 1 White, -1 Black
extern int ep_square;                         // square passed over by the last double step, else 0
extern int fifty;                             // half-moves since the last capture or pawn move
extern int game_ply;                          // entries on game_history
extern std::array<HistoryEntry, GAME_HISTORY_SIZE> game_history;
extern std::uint8_t white_castled, black_castled;
extern int white_material, black_material;    // non-king material, pawns at 100
extern int white_pieces, black_pieces;        // knights, bishops, rooks, queens
extern int white_pawns, black_pawns;

// distance[a][b]: king steps between two squares; filled by init_game.
extern std::array<std::array<int, 100>, 100> distance;

// The start position, border included.
extern const std::array<int, BOARD_CELLS> start_board;

// The board with border cells and 64 empty playable squares.
extern const std::array<int, BOARD_CELLS> empty_board;

// The one position the engine works on and the record of how it got there.
// Written only by init_game, setup_fen, edit_position, make_move and take_back
// (the console's C and xboard's white/black also flip side); everything else reads.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"

extern thread_local constinit std::array<int, BOARD_CELLS> board;    // piece code per cell, 100 on the border
extern thread_local constinit std::array<int, BOARD_CELLS> touched;  // moves started from or ended on each square since setup
extern thread_local constinit int white_king, black_king;            // king squares
extern thread_local constinit int side;                              // side to move: 1 White, -1 Black
extern thread_local constinit int ep_square;                         // square passed over by the last double step, else 0
extern thread_local constinit int fifty;                             // half-moves since the last capture or pawn move
extern thread_local constinit int game_ply;                          // entries on game_history
extern thread_local constinit std::array<HistoryEntry, GAME_HISTORY_SIZE> game_history;
extern thread_local constinit std::uint8_t white_castled, black_castled;
extern thread_local constinit int white_material, black_material;    // non-king material, pawns at 100
extern thread_local constinit int white_pieces, black_pieces;        // knights, bishops, rooks, queens
extern thread_local constinit int white_pawns, black_pawns;
// The six counters above counted from the board; every setup that writes board
// directly calls it, so the counters never describe men that are not there.
void count_material();

// One bit per playable square and colour (a1 = bit 0, h8 = bit 63), so the generators
// and the evaluation visit a side's men without stepping over empty cells. Kept in step
// with board by make_move and take_back; every setup that writes board directly ends
// with sync_occupancy.
extern thread_local constinit std::uint64_t white_men, black_men;
void sync_occupancy();
// The same bits one kind at a time, index PAWN to KING ([0] unused), as the capture
// generator and the evaluation sort a side's men.
using KindSets = std::array<std::uint64_t, KING + 1>;
// Setups that wrote board directly, counted by sync_occupancy (its only writer): a note
// about a position kept across moves is void once the count has moved on.
extern thread_local constinit unsigned board_setups;

inline constexpr std::array<int, BOARD_CELLS> square_bit = [] {
    std::array<int, BOARD_CELLS> bits{};
    bits.fill(-1);
    for (int g = 0; g < 64; ++g) bits[grid_to_square(g)] = (7 - g / 8) * 8 + g % 8;
    return bits;
}();
inline constexpr std::array<int, 64> bit_square = [] {
    std::array<int, 64> squares{};
    for (int g = 0; g < 64; ++g) squares[(7 - g / 8) * 8 + g % 8] = grid_to_square(g);
    return squares;
}();
static_assert(square_bit[A1] == 0 && square_bit[H8] == 63 && bit_square[8] == 31);
// The same masks as a table: make and take back read them in one load each.
inline constexpr std::array<std::uint64_t, BOARD_CELLS> square_masks = [] {
    std::array<std::uint64_t, BOARD_CELLS> masks{};
    for (int g = 0; g < 64; ++g) masks[grid_to_square(g)] = std::uint64_t{1} << square_bit[grid_to_square(g)];
    return masks;
}();
constexpr std::uint64_t square_mask(int sq) { return std::uint64_t{1} << square_bit[sq]; }

// distance[a][b]: king steps between two squares; filled by init_game.
extern std::array<std::array<int, 100>, 100> distance;

// The start position, border included.
extern const std::array<int, BOARD_CELLS> start_board;

// The board with border cells and 64 empty playable squares.
extern const std::array<int, BOARD_CELLS> empty_board;

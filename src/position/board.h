// The position the engine works on and the record of how it got there.
// Written only by init_game, setup_fen, edit_position, make_move and take_back
// (the console's C and xboard's white/black also flip side), and by a helper thread
// that takes a copy of the searching thread's; everything else reads.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"

// The position and the record of how it got there, one value per search thread: the
// thread that runs the front end's commands has the game's, and each helper thread of
// a search starts from a copy of it (copied whole, with =).
struct Position {
    std::array<int, BOARD_CELLS> board;    // piece code per cell, 100 on the border
    std::array<int, BOARD_CELLS> touched;  // moves started from or ended on each square since setup
    int white_king, black_king;            // king squares
    int side;                              // side to move: 1 White, -1 Black
    int ep_square;                         // square passed over by the last double step, else 0
    int fifty;                             // half-moves since the last capture or pawn move
    int game_ply;                          // entries on game_history
    std::uint8_t white_castled, black_castled;
    int white_material, black_material;    // non-king material, pawns at 100
    int white_pieces, black_pieces;        // knights, bishops, rooks, queens
    int white_pawns, black_pawns;
    // One bit per playable square and colour (a1 = bit 0, h8 = bit 63), so the generators
    // and the evaluation visit a side's men without stepping over empty cells. Kept in
    // step with board by make_move and take_back; every setup that writes board directly
    // ends with sync_occupancy.
    std::uint64_t white_men, black_men;
    std::uint64_t hash_key;                // low 32 bits are the key's low word
    // Last, so that the fields every move reads and writes share a few cache lines.
    std::array<HistoryEntry, GAME_HISTORY_SIZE> game_history;
};
extern thread_local constinit Position pos;
// The six counters above counted from the board; every setup that writes board
// directly calls it, so the counters never describe men that are not there.
void count_material();

// The occupancy bits counted afresh from the board.
void sync_occupancy();
// The calling thread's position becomes p, at the root of a search (ply 0): a helper
// thread starting from the searching thread's position, or a refused setup put back.
void set_root_position(const Position& p);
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

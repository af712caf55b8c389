#include "position/board.h"

#include "position/movegen.h"

// Everything zero but the side to move, White, until the first setup.
thread_local constinit Position pos = [] {
    Position p{};
    p.side = WHITE;
    return p;
}();
std::array<std::array<int, 100>, 100> distance;
thread_local constinit unsigned board_setups{};

void sync_occupancy() {
    ++board_setups;
    pos.white_men = pos.black_men = 0;
    for (int bit = 0; bit < 64; ++bit) {
        const int code = pos.board[bit_square[bit]];
        if (code > 0) pos.white_men |= std::uint64_t{1} << bit;
        else if (code < 0) pos.black_men |= std::uint64_t{1} << bit;
    }
}

void set_root_position(const Position& p) {
    pos = p;
    ++board_setups;  // notes kept about the position before are void
    tree.ply = 0;
    tree.list_start[0] = 0;
}

void count_material() {
    pos.white_material = pos.black_material = 0;
    pos.white_pieces = pos.black_pieces = 0;
    pos.white_pawns = pos.black_pawns = 0;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        const int code = pos.board[s];
        if (code == EMPTY || code == BORDER || code == KING || code == -KING) continue;
        const int kind = code > 0 ? code : -code;
        if (code > 0) {
            pos.white_material += material_value[kind];
            (kind == PAWN ? pos.white_pawns : pos.white_pieces) += 1;
        } else {
            pos.black_material += material_value[kind];
            (kind == PAWN ? pos.black_pawns : pos.black_pieces) += 1;
        }
    }
}

namespace {
constexpr int B = BORDER;
}

// clang-format off
const std::array<int, BOARD_CELLS> start_board = {
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
    B,  4,  2,  3,  5,  6,  3,  2,  4,  B,   // rank 1
    B,  1,  1,  1,  1,  1,  1,  1,  1,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B, -1, -1, -1, -1, -1, -1, -1, -1,  B,
    B, -4, -2, -3, -5, -6, -3, -2, -4,  B,   // rank 8
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
};

// The border remains because ray walks stop only at a non-empty cell.
const std::array<int, BOARD_CELLS> empty_board = {
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  0,  0,  0,  0,  0,  0,  0,  0,  B,
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
    B,  B,  B,  B,  B,  B,  B,  B,  B,  B,
};
// clang-format on

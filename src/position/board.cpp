#include "position/board.h"

thread_local constinit std::array<int, BOARD_CELLS> board;
thread_local constinit std::array<int, BOARD_CELLS> touched;
thread_local constinit int white_king, black_king;
thread_local constinit int side = WHITE;
thread_local constinit int ep_square;
thread_local constinit int fifty;
thread_local constinit int game_ply;
thread_local constinit std::array<HistoryEntry, GAME_HISTORY_SIZE> game_history;
thread_local constinit std::uint8_t white_castled, black_castled;
thread_local constinit int white_material, black_material;
thread_local constinit int white_pieces, black_pieces;
thread_local constinit int white_pawns, black_pawns;
std::array<std::array<int, 100>, 100> distance;
thread_local constinit std::uint64_t white_men, black_men;
thread_local constinit unsigned board_setups;

void sync_occupancy() {
    ++board_setups;
    white_men = black_men = 0;
    for (int bit = 0; bit < 64; ++bit) {
        const int code = board[bit_square[bit]];
        if (code > 0) white_men |= std::uint64_t{1} << bit;
        else if (code < 0) black_men |= std::uint64_t{1} << bit;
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

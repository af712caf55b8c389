/*
 * Holds the position the engine plays and searches on, as a 12 by 10 mailbox with White's men
 * positive and Black's negative, along with the values derived from it. The position state is
 * thread_local, so a thread sees only its own board and must set it up itself; distance and the
 * two constant boards are shared. sync_occupancy and count_material recompute derived values from
 * the mailbox alone, so they belong after the cells have been filled.
 */
#include "position/board.h"

thread_local constinit std::array<int, BOARD_CELLS> board{};
thread_local constinit std::array<int, BOARD_CELLS> touched{};
thread_local constinit int white_king{}, black_king{};
thread_local constinit int side = WHITE;
thread_local constinit int ep_square{};
thread_local constinit int fifty{};
thread_local constinit int game_ply{};
// The last move made is at game_ply - 1, so game_ply must be at least 1 before that entry is read.
thread_local constinit std::array<HistoryEntry, GAME_HISTORY_SIZE> game_history{};
thread_local constinit std::uint8_t white_castled{}, black_castled{};
thread_local constinit int white_material{}, black_material{};
thread_local constinit int white_pieces{}, black_pieces{};
thread_local constinit int white_pawns{}, black_pawns{};
// Indexed by mailbox squares; 100 entries are enough because the last playing square is 98.
std::array<std::array<int, 100>, 100> distance;
thread_local constinit std::uint64_t white_men{}, black_men{};
thread_local constinit unsigned board_setups{};

// Rebuilds both masks from scratch and bumps board_setups, so a changed count marks a new setup.
void sync_occupancy() {
    ++board_setups;
    white_men = black_men = 0;
    for (int bit = 0; bit < 64; ++bit) {
        const int code = board[bit_square[bit]];
        if (code > 0) white_men |= std::uint64_t{1} << bit;
        else if (code < 0) black_men |= std::uint64_t{1} << bit;
    }
}

void count_material() {
    white_material = black_material = 0;
    white_pieces = black_pieces = 0;
    white_pawns = black_pawns = 0;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        const int code = board[s];
        // The scan also crosses border columns, such as cells 29 and 30, whose 100 must never
        // index material_value. Kings count nowhere: start_board gives each side 8 pawns and 7
        // pieces.
        if (code == EMPTY || code == BORDER || code == KING || code == -KING) continue;
        const int kind = code > 0 ? code : -code;
        if (code > 0) {
            white_material += material_value[kind];
            (kind == PAWN ? white_pawns : white_pieces) += 1;
        } else {
            // Black's total grows positive too, since kind has lost its sign.
            black_material += material_value[kind];
            (kind == PAWN ? black_pawns : black_pieces) += 1;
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

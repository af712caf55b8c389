// Basic vocabulary shared by every subsystem: squares, piece codes, move records,
// score constants and the fixed capacities of every per-ply and per-game table.
#pragma once

#include <array>
#include <cstdint>

// 10 x 12 mailbox: square = 10 * (rank + 1) + file, files a..h = 1..8.
// Two border rows above and below and one column each side, so every slide and
// knight jump from a playable square lands inside the array on a 100.
inline constexpr int BOARD_CELLS = 120;
inline constexpr int FIRST_SQUARE = 21;  // a1
inline constexpr int LAST_SQUARE = 98;   // h8
inline constexpr int BORDER = 100;       // piece code of an off-board cell

enum Squares : int {
    A1 = 21, B1, C1, D1, E1, F1, G1, H1,
    A8 = 91, B8, C8, D8, E8, F8, G8, H8,
};

// Piece codes: White positive, Black negative, kind = absolute value.
inline constexpr int EMPTY = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6;
inline constexpr int WHITE = 1, BLACK = -1;

inline constexpr std::array<int, 7> material_value = {0, 100, 320, 330, 530, 1030, 2000};
inline constexpr int MAX_MEN_PER_SIDE = 16;  // a full army; setups refuse a side with more

constexpr int square_of(int file, int rank) { return 10 * (rank + 1) + file; }
constexpr int file_index(int sq) { return sq % 10; }
constexpr int rank_index(int sq) { return sq / 10 - 1; }
constexpr bool on_board(int sq) {
    return sq >= FIRST_SQUARE && sq <= LAST_SQUARE && sq % 10 != 0 && sq % 10 != 9;
}

// Tables typed as a diagram (rank 8 on the first row, a-file on the left) are
// placed on the mailbox through this one helper.
constexpr int grid_to_square(int grid) { return 91 - 10 * (grid / 8) + grid % 8; }
static_assert(grid_to_square(0) == A8 && grid_to_square(7) == H8 && grid_to_square(56) == A1);

template <typename T>
constexpr std::array<T, BOARD_CELLS> on_mailbox(const std::array<T, 64>& grid, T border = T{}) {
    std::array<T, BOARD_CELLS> out{};
    out.fill(border);
    for (int g = 0; g < 64; ++g) out[grid_to_square(g)] = grid[g];
    return out;
}

// Squares and kinds fit a byte; the narrow records keep a ply's list and the game
// history a few cache lines long. The history keeps the move's fields as one block,
// copied in one go when the move is made.
struct MoveFields {
    std::uint8_t from;
    std::uint8_t to;
    std::uint8_t captured;    // kind of the victim, 1 for en passant, 0 for none
    std::uint8_t promotion;   // 5 queen, 4 rook, 3 bishop, 2 knight, 0 none
    std::uint8_t castle;      // 1 king side, 2 queen side
    std::uint8_t ep_capture;  // square of the pawn taken en passant
};

struct Move : MoveFields {
    int score;  // ordering score
};
static_assert(sizeof(Move) == 12);

constexpr Move move_record(int from, int to, int captured, int promotion, int castle, int ep_capture, int score) {
    return {{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(captured),
             static_cast<std::uint8_t>(promotion), static_cast<std::uint8_t>(castle),
             static_cast<std::uint8_t>(ep_capture)},
            score};
}

struct MovePair {
    int from;
    int to;
    friend constexpr bool operator==(const MovePair&, const MovePair&) = default;
};

struct HistoryEntry : MoveFields {
    std::uint8_t ep_square;
    std::uint32_t key_low;
    std::uint32_t key_high;
    int fifty;
};
static_assert(sizeof(HistoryEntry) == 20);

// Scores, in centipawns from the side to move's point of view.
inline constexpr int INFINITE_SCORE = 32000;
inline constexpr int MATE_SCORE = 31999;      // a side mated at ply p scores p - MATE_SCORE
inline constexpr int MATE_THRESHOLD = 31900;  // beyond it a score is a mate score

// ---- Capacities -----------------------------------------------------------------------
// Per-ply tables (list starts, killers, principal variation). The full-width search
// stops at FULL_WIDTH_PLY_LIMIT whatever depth the operator asks for, and a capture
// line cannot outlast the 30 captures and 16 promotions a game holds, so the
// quiescence search never reaches the end of the table; it still refuses to.
inline constexpr int PLY_CAPACITY = 128;
inline constexpr int FULL_WIDTH_PLY_LIMIT = 64;
// A legal game position has at most 218 moves, but a set-up one with nine queens
// has over 300 pseudo-legal ones; every ply gets room for more than that.
inline constexpr int MOVES_PER_PLY = 512;
inline constexpr int MOVE_STACK_SIZE = PLY_CAPACITY * MOVES_PER_PLY;
// Half-moves a game may hold; a move past it is refused. The history also has room
// for the engine's own move and the deepest search line on top of a full game.
inline constexpr int MAX_GAME_MOVES = 12000;
inline constexpr int GAME_HISTORY_SIZE = MAX_GAME_MOVES + PLY_CAPACITY + 8;

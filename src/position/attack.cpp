#include "position/attack.h"

#include "position/board.h"

namespace {

constexpr int diagonal_steps[4] = {9, -9, 11, -11};
constexpr int straight_steps[4] = {1, -1, 10, -10};
constexpr int knight_jumps[8] = {8, -8, 12, -12, 19, -19, 21, -21};

// The border cells hold 100, which is never empty and never an attacker, so every
// ray ends without a bounds test.
template <int By>
int attacked_by(int sq) {
    constexpr int bishop = 3 * By, rook = 4 * By, queen = 5 * By, knight = 2 * By, pawn = By;
    for (int d : diagonal_steps) {
        int t = sq + d;
        while (board[t] == EMPTY) t += d;
        if (board[t] == bishop || board[t] == queen) return 1;
    }
    for (int d : straight_steps) {
        int t = sq + d;
        while (board[t] == EMPTY) t += d;
        if (board[t] == rook || board[t] == queen) return 1;
    }
    for (int d : knight_jumps)
        if (board[sq + d] == knight) return 1;
    // A white pawn attacks from below, a black one from above.
    if (board[sq - 9 * By] == pawn || board[sq - 11 * By] == pawn) return 1;
    return distance[By == WHITE ? white_king : black_king][sq] == 1;
}

}  // namespace

int attacked(int sq, int by) { return by == WHITE ? attacked_by<WHITE>(sq) : attacked_by<BLACK>(sq); }

int last_move_legal() {
    return side == WHITE ? !attacked_by<WHITE>(black_king) : !attacked_by<BLACK>(white_king);
}

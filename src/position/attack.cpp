#include "position/attack.h"

#include "position/board.h"

#include <array>

#include "position/keys.h"
#include "position/movegen.h"
#include "position/rays.h"

namespace {

constexpr int diagonal_steps[4] = {9, -9, 11, -11};
constexpr int straight_steps[4] = {1, -1, 10, -10};
constexpr int knight_jumps[8] = {8, -8, 12, -12, 19, -19, 21, -21};

// The border cells hold 100, which is never empty and never an attacker, so every
// ray ends without a bounds test.
template <int By>
int attacked_by(int sq) {
    constexpr int bishop = 3 * By, rook = 4 * By, queen = 5 * By, knight = 2 * By, pawn = By;
    const std::uint64_t attackers = By == WHITE ? pos.white_men : pos.black_men;
    for (int d : diagonal_steps) {
        if ((attackers & ray_bits[sq][slot_of(d)]) == 0) continue;
        int t = sq + d;
        while (pos.board[t] == EMPTY) t += d;
        if (pos.board[t] == bishop || pos.board[t] == queen) return 1;
    }
    for (int d : straight_steps) {
        if ((attackers & ray_bits[sq][slot_of(d)]) == 0) continue;
        int t = sq + d;
        while (pos.board[t] == EMPTY) t += d;
        if (pos.board[t] == rook || pos.board[t] == queen) return 1;
    }
    if (attackers & knight_bits[sq])
        for (int d : knight_jumps)
            if (pos.board[sq + d] == knight) return 1;
    // A white pawn attacks from below, a black one from above.
    if (pos.board[sq - 9 * By] == pawn || pos.board[sq - 11 * By] == pawn) return 1;
    return distance[By == WHITE ? pos.white_king : pos.black_king][sq] == 1;
}

// The line direction from one square towards another, by their mailbox difference;
// 0 where the two share no rank, file or diagonal. A difference that only looks like a
// rank step across the board's edge gives a direction whose ray is simply unchanged.
constexpr int MAX_DELTA = LAST_SQUARE - FIRST_SQUARE;
constexpr std::array<int, 2 * MAX_DELTA + 1> line_direction = [] {
    std::array<int, 2 * MAX_DELTA + 1> dir{};
    for (int step : {1, 10, 9, 11})
        for (int k = 1; k <= 7 && k * step <= MAX_DELTA; ++k) {
            dir[MAX_DELTA + k * step] = step;
            dir[MAX_DELTA - k * step] = -step;
        }
    return dir;
}();

constexpr bool diagonal_step(int d) { return d == 9 || d == -9 || d == 11 || d == -11; }

// Is `code` a slider of side By that moves along lines of step d?
template <int By>
bool line_slider(int code, int d) {
    return code == QUEEN * By || code == (diagonal_step(d) ? BISHOP : ROOK) * By;
}

// After a move by Mover that left `from` empty: does an enemy slider now see the king
// along the line through `from`? Inlined into its three callers: every move made in a
// search passes through two of them, and the test is barely longer than a call.
template <int Mover>
[[gnu::always_inline]] inline int discovered_attack(int king, int from) {
    const int d = line_direction[MAX_DELTA + from - king];
    if (d == 0 || ((Mover == WHITE ? pos.black_men : pos.white_men) & ray_bits[king][slot_of(d)]) == 0) return 0;
    int t = king + d;
    while (pos.board[t] == EMPTY) t += d;
    return line_slider<-Mover>(pos.board[t], d);
}

// The two answers about the move just made, for the side that made it (-side): its
// king is safe from every attack, or the line through the square it left stays shut.
int mover_king_safe() { return pos.side == WHITE ? !attacked_by<WHITE>(pos.black_king) : !attacked_by<BLACK>(pos.white_king); }
int left_line_shut(int mover_king, int from) {
    return pos.side == WHITE ? !discovered_attack<BLACK>(mover_king, from) : !discovered_attack<WHITE>(mover_king, from);
}

}  // namespace

int attacked(int sq, int by) { return by == WHITE ? attacked_by<WHITE>(sq) : attacked_by<BLACK>(sq); }

// A mover that was not in check can only be exposed by its move along the line through
// the square it left: enemy pieces only lose squares, and a piece that arrives is its
// own. King moves and en passant (which empties a second square) get the full test.
int last_move_legal() {
    const int mover_king = pos.side == WHITE ? pos.black_king : pos.white_king;
    if (tree.ply >= 1 && tree.ply <= PLY_CAPACITY && pos.game_ply >= 1) {
        const LegalityHint& hint = tree.legality_hint[tree.ply - 1];
        const HistoryEntry& e = pos.game_history[pos.game_ply - 1];
        if (hint.in_check == 0 && hint.game_ply == pos.game_ply - 1 && e.ep_capture == 0 &&
            e.to != mover_king && key_low(hint.key) == e.key_low && key_high(hint.key) == e.key_high)
            return left_line_shut(mover_king, e.from);
    }
    return mover_king_safe();
}

namespace {

template <int Side>
std::uint64_t pinned_men_of() {
    const int king = Side == WHITE ? pos.white_king : pos.black_king;
    const std::uint64_t enemy = Side == WHITE ? pos.black_men : pos.white_men;
    std::uint64_t pinned = 0;
    for (int slot = 0; slot < LINE_DIRECTIONS; ++slot) {
        if ((enemy & ray_bits[king][slot]) == 0) continue;
        const int d = line_steps[slot];
        int t = king + d;
        while (pos.board[t] == EMPTY) t += d;
        if (pos.board[t] * Side <= 0 || pos.board[t] == BORDER) continue;  // no own man first on the line
        const int shield = t;
        t += d;
        while (pos.board[t] == EMPTY) t += d;
        if (line_slider<-Side>(pos.board[t], d)) pinned |= square_mask(shield);
    }
    return pinned;
}

}  // namespace

std::uint64_t pinned_men() { return pos.side == WHITE ? pinned_men_of<WHITE>() : pinned_men_of<BLACK>(); }

// Only the line through the square the mover left can open onto its king, and only a
// pinned man has an enemy slider behind it on that line; the pinned ones keep the
// exact test, since moving along the pin is legal.
int exposed_move_legal(int in_check, std::uint64_t may_be_pinned) {
    const HistoryEntry& e = pos.game_history[pos.game_ply - 1];
    const int mover_king = pos.side == WHITE ? pos.black_king : pos.white_king;
    if (in_check != 0 || e.ep_capture != 0 || e.to == mover_king) return mover_king_safe();
    if ((may_be_pinned & square_mask(e.from)) == 0) return 1;
    return left_line_shut(mover_king, e.from);
}

namespace {

// Does the man of side By on `from` attack `target` on the current board?
template <int By>
bool piece_attacks(int from, int target) {
    const int delta = target - from;
    const int kind = pos.board[from] * By;
    switch (kind) {
    case PAWN: return delta == 9 * By || delta == 11 * By;
    case KNIGHT: return (knight_bits[from] & square_mask(target)) != 0;
    case KING: return distance[from][target] == 1;
    default: break;
    }
    const int d = line_direction[MAX_DELTA + delta];
    if (d == 0) return false;
    if (!line_slider<By>(pos.board[from], d)) return false;
    int t = from + d;
    while (pos.board[t] == EMPTY) t += d;
    return t == target;
}

template <int Mover>
int gives_check_by(const HistoryEntry& e) {
    const int king = Mover == WHITE ? pos.black_king : pos.white_king;
    // The moved man, and an enemy slider whose line to the king ran through the
    // square it left: nothing else changed on the board.
    return piece_attacks<Mover>(e.to, king) || discovered_attack<-Mover>(king, e.from);
}

}  // namespace

// Castling and en passant as one test of the two adjacent fields.
int move_gives_check() {
    if (pos.game_ply >= 1) {
        const HistoryEntry& e = pos.game_history[pos.game_ply - 1];
        if ((e.castle | e.ep_capture) == 0) return pos.side == WHITE ? gives_check_by<BLACK>(e) : gives_check_by<WHITE>(e);
    }
    return attacked(pos.side == WHITE ? pos.white_king : pos.black_king, -pos.side);
}

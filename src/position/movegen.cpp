#include "position/movegen.h"

#include <bit>

#include "position/attack.h"
#include "position/board.h"
#include "position/keys.h"
#include "position/rays.h"
#include "search/ordering.h"

std::array<Move, MOVE_STACK_SIZE> moves;
std::array<int, PLY_CAPACITY + 1> list_start;
int move_count;
int ply;
std::array<int, PLY_CAPACITY + 1> list_picks;
std::array<LegalityHint, PLY_CAPACITY + 1> legality_hint;

namespace {

constexpr int HASH_MOVE_SCORE = 90000;
constexpr int PV_MOVE_SCORE = 80000;
constexpr int MATE_KILLER_SCORE = 70000;
constexpr int KILLER1_SCORE = 30000;
constexpr int KILLER2_SCORE = 20000;
constexpr int GOOD_CAPTURE_BASE = 50000;
constexpr int GUARDED_CAPTURE_BASE = 40000;  // a bigger attacker taking a pawn-guarded victim
constexpr int EP_CAPTURE_SCORE = 9000;
constexpr int QUEEN_PROMOTION_BONUS = 60000;
constexpr int KNIGHT_PROMOTION_BONUS = 25000;
constexpr int QUIESCENCE_PROMOTION_CAPTURE_BONUS = 15000;

// White's men are visited from a1 upward and Black's from h8 downward, in the order a
// scan of the board meets them; the occupancy bits only skip the cells between them.
template <int Side>
inline int next_man(std::uint64_t& men) {
    int bit;
    if constexpr (Side == WHITE) {
        bit = std::countr_zero(men);
        men &= men - 1;
    } else {
        bit = 63 - std::countl_zero(men);
        men ^= std::uint64_t{1} << bit;
    }
    return bit_square[bit];
}

inline bool matches(const MovePair& p, int from, int to) { return p.from == from && p.to == to; }

// Quiet moves: the search's memory of good moves, then history.
inline int quiet_score(int from, int to) {
    if (matches(hash_move, from, to)) return HASH_MOVE_SCORE;
    if (matches(pv[0][ply], from, to)) return PV_MOVE_SCORE;
    if (matches(mate_killer[ply], from, to)) return MATE_KILLER_SCORE;
    if (matches(killer1[ply], from, to)) return KILLER1_SCORE;
    if (matches(killer2[ply], from, to)) return KILLER2_SCORE;
    return history[board[from] + 7][from][to];
}

// Captures: most valuable victim first, least valuable attacker next; a capture by a
// clearly bigger piece of a pawn-guarded victim is likely to lose material and ranks lower.
template <int Side>
inline int capture_score(int from, int to) {
    if (matches(hash_move, from, to)) return HASH_MOVE_SCORE;
    if (matches(pv[0][ply], from, to)) return PV_MOVE_SCORE;
    if (matches(mate_killer[ply], from, to)) return MATE_KILLER_SCORE;
    const int v = material_value[Side == WHITE ? -board[to] : board[to]];
    const int a = material_value[Side == WHITE ? board[from] : -board[from]];
    if (a > v + 50) {
        constexpr int enemy_pawn = -Side;
        if (board[to + 9 * Side] == enemy_pawn || board[to + 11 * Side] == enemy_pawn)
            return GUARDED_CAPTURE_BASE + 16 * v - a;
    }
    return GOOD_CAPTURE_BASE + 16 * v - a;
}

// The generators fill the list through a local cursor, stored back into move_count
// once at the end: the compiler can then keep it in a register.
inline void write(Move*& out, int from, int to, int captured, int promotion, int castle, int ep_capture, int score) {
    *out++ = move_record(from, to, captured, promotion, castle, ep_capture, score);
}

// Counting (perft) needs the moves but not their order; Scored = false leaves every score 0.
template <bool Scored>
inline void add_quiet(Move*& out, int from, int to) { write(out, from, to, 0, 0, 0, 0, Scored ? quiet_score(from, to) : 0); }

template <int Side, bool Scored>
inline void add_capture(Move*& out, int from, int to) {
    const int kind = Side == WHITE ? -board[to] : board[to];
    write(out, from, to, kind, 0, 0, 0, Scored ? capture_score<Side>(from, to) : 0);
}

template <bool Scored>
inline void add_ep(Move*& out, int from, int to, int ep_capture) {
    write(out, from, to, PAWN, 0, 0, ep_capture, Scored ? EP_CAPTURE_SCORE : 0);
}

template <int Side, bool Scored>
inline void add_promotions(Move*& out, int from, int to) {
    const int victim = board[to];
    const int kind = Side == WHITE ? -victim : victim;
    if constexpr (!Scored) {
        for (int piece : {QUEEN, ROOK, BISHOP, KNIGHT}) write(out, from, to, kind, piece, 0, 0, 0);
        return;
    }
    const int base = victim == EMPTY ? quiet_score(from, to) : capture_score<Side>(from, to);
    write(out, from, to, kind, QUEEN, 0, 0, base + QUEEN_PROMOTION_BONUS);
    write(out, from, to, kind, ROOK, 0, 0, base);
    write(out, from, to, kind, BISHOP, 0, 0, base);
    write(out, from, to, kind, KNIGHT, 0, 0, base + KNIGHT_PROMOTION_BONUS);
}

// An enemy for White is any black piece; Black's generator never targets the white
// king, which in a legal position is never attackable by the side to move anyway.
template <int Side>
inline bool is_enemy(int code) {
    if constexpr (Side == WHITE) return code < 0;
    else return code >= PAWN && code <= QUEEN;
}

template <int Side, bool Scored>
inline void slide(Move*& out, int from, const int* steps, int count) {
    for (int i = 0; i < count; ++i) {
        const int d = steps[i];
        int t = from + d;
        while (board[t] == EMPTY) {
            add_quiet<Scored>(out, from, t);
            t += d;
        }
        if (is_enemy<Side>(board[t])) add_capture<Side, Scored>(out, from, t);
    }
}

template <int Side, bool Scored>
inline void step(Move*& out, int from, const int* steps, int count) {
    for (int i = 0; i < count; ++i) {
        const int t = from + steps[i];
        if (board[t] == EMPTY) add_quiet<Scored>(out, from, t);
        else if (is_enemy<Side>(board[t])) add_capture<Side, Scored>(out, from, t);
    }
}

constexpr int knight_jumps[8] = {8, -8, 12, -12, 19, -19, 21, -21};
constexpr int bishop_rays[4] = {9, -9, 11, -11};
constexpr int rook_rays[4] = {1, -1, 10, -10};
constexpr int queen_rays[8] = {9, -9, 11, -11, 1, -1, 10, -10};
constexpr int king_steps[8] = {1, -1, 9, -9, 10, -10, 11, -11};

template <int Side, bool Scored>
void castling(Move*& out) {
    constexpr int home = Side == WHITE ? E1 : E8;
    constexpr int enemy = -Side;
    if (touched[home] != 0) return;
    // An untouched rook corner stands for the rook; the destination square is left to
    // the legality test after the move is made.
    if (touched[home + 3] == 0 && board[home + 1] == EMPTY && board[home + 2] == EMPTY &&
        !attacked(home, enemy) && !attacked(home + 1, enemy)) {
        add_quiet<Scored>(out, home, home + 2);
        out[-1].castle = 1;
    }
    if (touched[home - 4] == 0 && board[home - 1] == EMPTY && board[home - 2] == EMPTY &&
        board[home - 3] == EMPTY && !attacked(home, enemy) && !attacked(home - 1, enemy)) {
        add_quiet<Scored>(out, home, home - 2);
        out[-1].castle = 2;
    }
}

template <int Side, bool Scored>
void gen_moves_for(Move*& out) {
    constexpr int forward = 10 * Side;
    bool ep_done = ep_square == 0;
    for (std::uint64_t men = Side == WHITE ? white_men : black_men; men != 0;) {
        const int sq = next_man<Side>(men);
        const int code = board[sq] * Side;  // own pieces become positive
        switch (code) {
        case PAWN: {
            const bool promotes = Side == WHITE ? sq > 80 : sq < 39;
            const bool home_rank = Side == WHITE ? sq < 39 : sq > 80;
            if (board[sq + forward] == EMPTY) {
                if (promotes) {
                    add_promotions<Side, Scored>(out, sq, sq + forward);
                } else {
                    add_quiet<Scored>(out, sq, sq + forward);
                    if (home_rank && board[sq + 2 * forward] == EMPTY) add_quiet<Scored>(out, sq, sq + 2 * forward);
                }
            }
            for (int d : {11 * Side, 9 * Side}) {
                if (is_enemy<Side>(board[sq + d])) {
                    if (promotes) add_promotions<Side, Scored>(out, sq, sq + d);
                    else add_capture<Side, Scored>(out, sq, sq + d);
                }
            }
            if (!ep_done) {
                ep_done = true;
                for (int d : {9, 11}) {
                    const int from = ep_square - d * Side;
                    if (board[from] == PAWN * Side) add_ep<Scored>(out, from, ep_square, ep_square - forward);
                }
            }
            break;
        }
        case KNIGHT: step<Side, Scored>(out, sq, knight_jumps, 8); break;
        case BISHOP: slide<Side, Scored>(out, sq, bishop_rays, 4); break;
        case ROOK: slide<Side, Scored>(out, sq, rook_rays, 4); break;
        case QUEEN: slide<Side, Scored>(out, sq, queen_rays, 8); break;
        case KING:
            step<Side, Scored>(out, sq, king_steps, 8);
            castling<Side, Scored>(out);
            break;
        }
    }
}

// ---- Captures for the quiescence search ------------------------------------------------

// Black's pawns may take the white king here: the position is then one where the side
// not to move is in check, which the search finds out this way.
template <int Side>
inline bool is_target(int code, bool pawn) {
    if constexpr (Side == WHITE) return code < 0;
    else return code >= PAWN && code <= (pawn ? KING : QUEEN);
}

// Set by gen_captures: plain captures of a victim worth no more than this are left out.
int victim_floor = -1;

template <int Side>
inline void add_plain_capture(Move*& out, int from, int to) {
    const int kind = Side == WHITE ? -board[to] : board[to];
    if (material_value[kind] <= victim_floor) return;
    const int score = matches(pv[0][ply], from, to)
                          ? PV_MOVE_SCORE
                          : GOOD_CAPTURE_BASE + 16 * material_value[kind] -
                                material_value[Side == WHITE ? board[from] : -board[from]];
    write(out, from, to, kind, 0, 0, 0, score);
}

template <int Side>
inline void capture_rays(Move*& out, int from, const int* steps, int count, std::uint64_t enemy) {
    for (int i = 0; i < count; ++i) {
        const int d = steps[i];
        if ((enemy & ray_bits[from][slot_of(d)]) == 0) continue;
        int t = from + d;
        while (board[t] == EMPTY) t += d;
        if (is_target<Side>(board[t], false)) add_plain_capture<Side>(out, from, t);
    }
}

template <int Side>
inline void capture_steps(Move*& out, int from, const int* steps, int count) {
    for (int i = 0; i < count; ++i) {
        const int t = from + steps[i];
        if (is_target<Side>(board[t], false)) add_plain_capture<Side>(out, from, t);
    }
}

constexpr int q_knight_jumps[8] = {-21, -19, -12, -8, 8, 12, 19, 21};
constexpr int q_bishop_rays[4] = {9, -9, -11, 11};
constexpr int q_rook_rays[4] = {1, -1, -10, 10};
constexpr int q_queen_rays[8] = {1, -1, 9, -9, -10, 10, -11, 11};

template <int Side>
void gen_captures_for(Move*& out) {
    constexpr int forward = 10 * Side;
    const std::uint64_t enemy = Side == WHITE ? black_men : white_men;
    for (std::uint64_t men = Side == WHITE ? white_men : black_men; men != 0;) {
        const int sq = next_man<Side>(men);
        const int code = board[sq] * Side;  // own pieces become positive
        switch (code) {
        case PAWN: {
            const bool promotes = Side == WHITE ? sq > 80 : sq < 39;
            if (promotes && board[sq + forward] == EMPTY)
                write(out, sq, sq + forward, 0, QUEEN, 0, 0, quiet_score(sq, sq + forward) + QUEEN_PROMOTION_BONUS);
            for (int d : {11 * Side, 9 * Side}) {
                const int t = sq + d;
                if (!is_target<Side>(board[t], true)) continue;
                if (promotes) {
                    const int kind = Side == WHITE ? -board[t] : board[t];
                    write(out, sq, t, kind, QUEEN, 0, 0,
                          capture_score<Side>(sq, t) + QUIESCENCE_PROMOTION_CAPTURE_BONUS);
                } else {
                    add_plain_capture<Side>(out, sq, t);
                }
            }
            break;
        }
        case KNIGHT:
            if (enemy & knight_bits[sq]) capture_steps<Side>(out, sq, q_knight_jumps, 8);
            break;
        case BISHOP: capture_rays<Side>(out, sq, q_bishop_rays, 4, enemy); break;
        case ROOK: capture_rays<Side>(out, sq, q_rook_rays, 4, enemy); break;
        case QUEEN: capture_rays<Side>(out, sq, q_queen_rays, 8, enemy); break;
        case KING:
            if (enemy & king_bits[sq]) capture_steps<Side>(out, sq, q_queen_rays, 8);
            break;
        }
    }
}

// The same captures a kind of man at a time, each kind in the scan order above, which
// saves a hard-to-predict branch on every man. Two captures by different kinds never
// score the same (victim and attacker values make every 16 * victim - attacker
// distinct), so the picks come in exactly the same order; a queen promotion, whose
// score comes from the quiet-move tables, could tie with anything, so a side with a
// pawn on its last rank but one is left to the scan.
template <int Side>
void gen_captures_by_kind(Move*& out) {
    const std::uint64_t own = Side == WHITE ? white_men : black_men;
    const std::uint64_t enemy = Side == WHITE ? black_men : white_men;
    std::array<std::uint64_t, KING + 1> of_kind{};
    for (std::uint64_t men = own; men != 0; men &= men - 1) {
        const int bit = std::countr_zero(men);
        of_kind[board[bit_square[bit]] * Side] |= std::uint64_t{1} << bit;
    }
    constexpr std::uint64_t last_rank_but_one = Side == WHITE ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
    if (of_kind[PAWN] & last_rank_but_one) {
        gen_captures_for<Side>(out);
        return;
    }
    for (std::uint64_t men = of_kind[PAWN]; men != 0;) {
        const int sq = next_man<Side>(men);
        for (int d : {11 * Side, 9 * Side})
            if (is_target<Side>(board[sq + d], true)) add_plain_capture<Side>(out, sq, sq + d);
    }
    for (std::uint64_t men = of_kind[KNIGHT]; men != 0;) {
        const int sq = next_man<Side>(men);
        if (enemy & knight_bits[sq]) capture_steps<Side>(out, sq, q_knight_jumps, 8);
    }
    for (std::uint64_t men = of_kind[BISHOP]; men != 0;) capture_rays<Side>(out, next_man<Side>(men), q_bishop_rays, 4, enemy);
    for (std::uint64_t men = of_kind[ROOK]; men != 0;) capture_rays<Side>(out, next_man<Side>(men), q_rook_rays, 4, enemy);
    for (std::uint64_t men = of_kind[QUEEN]; men != 0;) capture_rays<Side>(out, next_man<Side>(men), q_queen_rays, 8, enemy);
    for (std::uint64_t men = of_kind[KING]; men != 0;) {
        const int sq = next_man<Side>(men);
        if (enemy & king_bits[sq]) capture_steps<Side>(out, sq, q_queen_rays, 8);
    }
}

template <bool Scored>
void gen_all_moves(int in_check) {
    if (ply < 0) ply = 0;
    if (in_check < 0) in_check = attacked(side == WHITE ? white_king : black_king, -side);
    legality_hint[ply] = {hash_key, game_ply, in_check};
    list_picks[ply] = 0;
    Move* out = &moves[list_start[ply]];
    if (side == WHITE) gen_moves_for<WHITE, Scored>(out);
    else gen_moves_for<BLACK, Scored>(out);
    move_count = static_cast<int>(out - moves.data());
    list_start[ply + 1] = move_count;
}

}  // namespace

void gen_moves() { gen_all_moves<true>(-1); }
void gen_moves(int in_check) { gen_all_moves<true>(in_check != 0); }
void gen_moves_unscored() { gen_all_moves<false>(-1); }
void gen_moves_unscored(int in_check) { gen_all_moves<false>(in_check != 0); }

void gen_captures() { gen_captures(-1); }

void gen_captures(int floor) {
    if (ply < 0) ply = 0;
    victim_floor = floor;
    legality_hint[ply].in_check = -1;
    list_picks[ply] = 0;
    Move* out = &moves[list_start[ply]];
    if (side == WHITE) gen_captures_by_kind<WHITE>(out);
    else gen_captures_by_kind<BLACK>(out);
    move_count = static_cast<int>(out - moves.data());
    list_start[ply + 1] = move_count;
}

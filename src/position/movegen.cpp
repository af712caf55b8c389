#include "position/movegen.h"

#include <bit>

#include "position/attack.h"
#include "position/board.h"
#include "position/keys.h"
#include "position/rays.h"
#include "position/order_tables.h"

thread_local constinit MoveTree tree{};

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
inline int next_bit(std::uint64_t& men) {
    int bit;
    if constexpr (Side == WHITE) {
        bit = std::countr_zero(men);
        men &= men - 1;
    } else {
        bit = 63 - std::countl_zero(men);
        men ^= std::uint64_t{1} << bit;
    }
    return bit;
}

template <int Side>
inline int next_man(std::uint64_t& men) { return bit_square[next_bit<Side>(men)]; }

// The search's memory of good moves for this ply, loaded once per list: the list is
// written through byte fields, which the compiler must assume may alias any global, so
// it would otherwise reload these after every move written. A pair becomes one number,
// each test one compare; `starts` marks the squares any of them moves from, so that a
// man standing elsewhere skips the tests.
constexpr std::uint64_t pair_key(int from, int to) {
    return std::uint64_t{static_cast<std::uint32_t>(from)} | std::uint64_t{static_cast<std::uint32_t>(to)} << 32;
}

struct ScoreContext {
    std::uint64_t hash, pv, mate, killer1, killer2;
    std::uint64_t starts;  // occupancy bits of the pairs' from-squares
};

inline std::uint64_t start_bit(const MovePair& p) {
    if (p.from < 0 || p.from >= BOARD_CELLS || square_bit[p.from] < 0) return 0;
    return square_mask(p.from);
}

inline ScoreContext score_context() {
    const MovePair& pv_move = ordering.pv[0][tree.ply];
    return {pair_key(ordering.hash_move.from, ordering.hash_move.to),
            pair_key(pv_move.from, pv_move.to),
            pair_key(ordering.mate_killer[tree.ply].from, ordering.mate_killer[tree.ply].to),
            pair_key(ordering.killer1[tree.ply].from, ordering.killer1[tree.ply].to),
            pair_key(ordering.killer2[tree.ply].from, ordering.killer2[tree.ply].to),
            start_bit(ordering.hash_move) | start_bit(pv_move) | start_bit(ordering.mate_killer[tree.ply]) | start_bit(ordering.killer1[tree.ply]) |
                start_bit(ordering.killer2[tree.ply])};
}

// One man's part of the list: where it stands, whether a remembered move starts there,
// and its row of the history table.
struct Mover {
    int from;
    const int* at;  // &board[from]: the targets are read at constant offsets from it
    bool remembered;
    const int* history_row;
};

inline Mover mover(const ScoreContext& s, int from) {
    return {from, &pos.board[from], (s.starts & square_mask(from)) != 0, ordering.history[pos.board[from] + 7][from].data()};
}

// Quiet moves: the search's memory of good moves, then history.
inline int quiet_score(const ScoreContext& s, const Mover& m, int to) {
    if (m.remembered) {
        const std::uint64_t key = pair_key(m.from, to);
        if (key == s.hash) return HASH_MOVE_SCORE;
        if (key == s.pv) return PV_MOVE_SCORE;
        if (key == s.mate) return MATE_KILLER_SCORE;
        if (key == s.killer1) return KILLER1_SCORE;
        if (key == s.killer2) return KILLER2_SCORE;
    }
    return m.history_row[to];
}

inline int quiet_score(int from, int to) {
    const ScoreContext s = score_context();
    return quiet_score(s, mover(s, from), to);
}

// Captures: most valuable victim first, least valuable attacker next; a capture by a
// clearly bigger piece of a pawn-guarded victim is likely to lose material and ranks lower.
template <int Side>
inline int capture_score(const ScoreContext& s, const Mover& m, int attacker, int to, int victim) {
    if (m.remembered) {
        const std::uint64_t key = pair_key(m.from, to);
        if (key == s.hash) return HASH_MOVE_SCORE;
        if (key == s.pv) return PV_MOVE_SCORE;
        if (key == s.mate) return MATE_KILLER_SCORE;
    }
    const int v = material_value[Side == WHITE ? -victim : victim];
    const int a = material_value[attacker];
    if (a > v + 50) {
        constexpr int enemy_pawn = -Side;
        if (pos.board[to + 9 * Side] == enemy_pawn || pos.board[to + 11 * Side] == enemy_pawn)
            return GUARDED_CAPTURE_BASE + 16 * v - a;
    }
    return GOOD_CAPTURE_BASE + 16 * v - a;
}

template <int Side>
inline int capture_score(int from, int to) {
    const ScoreContext s = score_context();
    return capture_score<Side>(s, mover(s, from), Side == WHITE ? pos.board[from] : -pos.board[from], to, pos.board[to]);
}

// The generators fill the list through a local cursor, stored back into move_count
// once at the end: the compiler can then keep it in a register. Each piece's part takes
// the cursor by value and returns it; a cursor reached through a reference would be
// reloaded after every move written, since a byte store may alias anything.
inline void write(Move*& out, int from, int to, int captured, int promotion, int castle, int ep_capture, int score) {
    *out++ = move_record(from, to, captured, promotion, castle, ep_capture, score);
}

// Counting (perft) needs the moves but not their order; Scored = false leaves every score 0.
template <bool Scored>
inline void add_quiet(Move*& out, const ScoreContext& s, const Mover& m, int to) {
    write(out, m.from, to, 0, 0, 0, 0, Scored ? quiet_score(s, m, to) : 0);
}

template <int Side, bool Scored, int Kind>
inline void add_capture(Move*& out, const ScoreContext& s, const Mover& m, int to, int victim) {
    const int kind = Side == WHITE ? -victim : victim;
    write(out, m.from, to, kind, 0, 0, 0, Scored ? capture_score<Side>(s, m, Kind, to, victim) : 0);
}

template <bool Scored>
inline void add_ep(Move*& out, int from, int to, int ep_capture) {
    write(out, from, to, PAWN, 0, 0, ep_capture, Scored ? EP_CAPTURE_SCORE : 0);
}

template <int Side, bool Scored>
inline Move* add_promotions(Move* out, const ScoreContext& s, const Mover& m, int to) {
    const int from = m.from;
    const int victim = pos.board[to];
    const int kind = Side == WHITE ? -victim : victim;
    if constexpr (!Scored) {
        for (int piece : {QUEEN, ROOK, BISHOP, KNIGHT}) write(out, from, to, kind, piece, 0, 0, 0);
        return out;
    }
    const int base = victim == EMPTY ? quiet_score(s, m, to) : capture_score<Side>(s, m, PAWN, to, victim);
    write(out, from, to, kind, QUEEN, 0, 0, base + QUEEN_PROMOTION_BONUS);
    write(out, from, to, kind, ROOK, 0, 0, base);
    write(out, from, to, kind, BISHOP, 0, 0, base);
    write(out, from, to, kind, KNIGHT, 0, 0, base + KNIGHT_PROMOTION_BONUS);
    return out;
}

// An enemy for White is any black piece; Black's generator never targets the white
// king, which in a legal position is never attackable by the side to move anyway.
template <int Side>
inline bool is_enemy(int code) {
    if constexpr (Side == WHITE) return code < 0;
    else return code >= PAWN && code <= QUEEN;
}

// Each direction its own loop, so that the step is a constant.
template <int Side, bool Scored, int Kind, int... D>
inline Move* slide(Move* out, const ScoreContext& s, const Mover m) {
    auto ray = [&](int d) __attribute__((always_inline)) {
        int t = m.from + d;
        while (pos.board[t] == EMPTY) {
            add_quiet<Scored>(out, s, m, t);
            t += d;
        }
        const int code = pos.board[t];
        if (is_enemy<Side>(code)) add_capture<Side, Scored, Kind>(out, s, m, t, code);
    };
    (ray(D), ...);
    return out;
}

template <int Side, bool Scored, int Kind, int... D>
__attribute__((always_inline)) inline Move* step(Move* out, const ScoreContext& s, const Mover& m) {
    auto target = [&](int d) __attribute__((always_inline)) {
        const int code = m.at[d];
        if (code == EMPTY) add_quiet<Scored>(out, s, m, m.from + d);
        else if (is_enemy<Side>(code)) add_capture<Side, Scored, Kind>(out, s, m, m.from + d, code);
    };
    (target(D), ...);
    return out;
}

template <int Side, bool Scored>
Move* castling(Move* out, const ScoreContext& s, const Mover& king) {
    constexpr int home = Side == WHITE ? E1 : E8;
    constexpr int enemy = -Side;
    if (pos.touched[home] != 0) return out;
    // An untouched rook corner stands for the rook; the destination square is left to
    // the legality test after the move is made.
    if (pos.touched[home + 3] == 0 && pos.board[home + 1] == EMPTY && pos.board[home + 2] == EMPTY &&
        !attacked(home, enemy) && !attacked(home + 1, enemy)) {
        add_quiet<Scored>(out, s, king, home + 2);
        out[-1].castle = 1;
    }
    if (pos.touched[home - 4] == 0 && pos.board[home - 1] == EMPTY && pos.board[home - 2] == EMPTY &&
        pos.board[home - 3] == EMPTY && !attacked(home, enemy) && !attacked(home - 1, enemy)) {
        add_quiet<Scored>(out, s, king, home - 2);
        out[-1].castle = 2;
    }
    return out;
}

// ---- The side to move's men by kind -----------------------------------------------------

// Each ply's men of the side to move by kind, noted by the generator that ran there. Two
// plies on the same side is to move again, and only the squares the two moves in between
// wrote can hold other men, so the capture list sorts just those instead of every man. A
// note is matched to the position by key, game ply, side and setup count, so a note of
// a sibling, of an earlier search or of a board set up since is never taken.
struct KindNote {
    std::uint64_t key;
    int game_ply;
    int side;  // 0 until the ply's first note
    unsigned setups;
    KindSets men;
};
thread_local constinit std::array<KindNote, PLY_CAPACITY + 1> kind_notes{};

// The note of this ply, written in place: the generators read the sets from it.
template <int Side>
inline KindNote& note_position() {
    KindNote& note = kind_notes[tree.ply];
    note.key = pos.hash_key;
    note.game_ply = pos.game_ply;
    note.side = Side;
    note.setups = board_setups;
    return note;
}

// The squares a move wrote on the board: a castling's rook squares lie among the three
// next to the king's destination, and square 0 (no en passant) has no bit.
inline std::uint64_t squares_written(const HistoryEntry& e) {
    std::uint64_t written = square_masks[e.from] | square_masks[e.to] | square_masks[e.ep_capture];
    if (e.castle != 0) written |= square_masks[e.to - 2] | square_masks[e.to - 1] | square_masks[e.to + 1];
    return written;
}

// The men of the side to move by kind, from the note two plies up where it fits; noted
// for the ply two down.
template <int Side>
inline const KindSets& men_by_kind(std::uint64_t own) {
    const std::uint64_t king = square_masks[Side == WHITE ? pos.white_king : pos.black_king];
    std::uint64_t unsorted = own & ~king;
    KindSets& of_kind = note_position<Side>().men;
    const KindNote* before = nullptr;
    if (tree.ply >= 2 && pos.game_ply >= 2) {
        const KindNote& note = kind_notes[tree.ply - 2];
        const HistoryEntry& first = pos.game_history[pos.game_ply - 2];
        if (note.side == Side && note.game_ply == pos.game_ply - 2 && note.setups == board_setups &&
            note.key == (std::uint64_t{first.key_high} << 32 | first.key_low))
            before = &note;
    }
    if (before != nullptr) {
        const std::uint64_t written =
            squares_written(pos.game_history[pos.game_ply - 2]) | squares_written(pos.game_history[pos.game_ply - 1]);
        // All loads before the first store: the two notes are rows of one table, so a
        // loop would read each set only after the previous one was written.
        const KindSets& men = before->men;
        const std::uint64_t pawns = men[PAWN], knights = men[KNIGHT], bishops = men[BISHOP], rooks = men[ROOK],
                            queens = men[QUEEN];
        of_kind[PAWN] = pawns & ~written;
        of_kind[KNIGHT] = knights & ~written;
        of_kind[BISHOP] = bishops & ~written;
        of_kind[ROOK] = rooks & ~written;
        of_kind[QUEEN] = queens & ~written;
        unsorted &= written;
    } else {
        for (int kind = PAWN; kind < KING; ++kind) of_kind[kind] = 0;
    }
    of_kind[KING] = king;
    for (; unsorted != 0; unsorted &= unsorted - 1) {
        const int bit = std::countr_zero(unsorted);
        of_kind[pos.board[bit_square[bit]] * Side] |= std::uint64_t{1} << bit;
    }
    return of_kind;
}

template <int Side, bool Scored>
Move* gen_moves_for(Move* out) {
    constexpr int forward = 10 * Side;
    ScoreContext s{};
    if constexpr (Scored) s = score_context();
    bool ep_done = pos.ep_square == 0;
    KindSets of_kind{};
    for (std::uint64_t men = Side == WHITE ? pos.white_men : pos.black_men; men != 0;) {
        const int bit = next_bit<Side>(men);
        const int sq = bit_square[bit];
        const int code = pos.board[sq] * Side;  // own pieces become positive
        if constexpr (Scored) of_kind[code] |= std::uint64_t{1} << bit;
        const Mover m = Scored ? mover(s, sq) : Mover{sq, &pos.board[sq], false, nullptr};
        switch (code) {
        case PAWN: {
            const bool promotes = Side == WHITE ? sq > 80 : sq < 39;
            const bool home_rank = Side == WHITE ? sq < 39 : sq > 80;
            if (m.at[forward] == EMPTY) {
                if (promotes) {
                    out = add_promotions<Side, Scored>(out, s, m, sq + forward);
                } else {
                    add_quiet<Scored>(out, s, m, sq + forward);
                    if (home_rank && m.at[2 * forward] == EMPTY) add_quiet<Scored>(out, s, m, sq + 2 * forward);
                }
            }
            auto capture = [&](int d) __attribute__((always_inline)) {
                const int victim = m.at[d];
                if (is_enemy<Side>(victim)) {
                    if (promotes) out = add_promotions<Side, Scored>(out, s, m, sq + d);
                    else add_capture<Side, Scored, PAWN>(out, s, m, sq + d, victim);
                }
            };
            capture(11 * Side);
            capture(9 * Side);
            if (!ep_done) {
                ep_done = true;
                for (int d : {9, 11}) {
                    const int from = pos.ep_square - d * Side;
                    if (pos.board[from] == PAWN * Side) add_ep<Scored>(out, from, pos.ep_square, pos.ep_square - forward);
                }
            }
            break;
        }
        case KNIGHT: out = step<Side, Scored, KNIGHT, 8, -8, 12, -12, 19, -19, 21, -21>(out, s, m); break;
        case BISHOP: out = slide<Side, Scored, BISHOP, 9, -9, 11, -11>(out, s, m); break;
        case ROOK: out = slide<Side, Scored, ROOK, 1, -1, 10, -10>(out, s, m); break;
        case QUEEN: out = slide<Side, Scored, QUEEN, 9, -9, 11, -11, 1, -1, 10, -10>(out, s, m); break;
        case KING:
            out = step<Side, Scored, KING, 1, -1, 9, -9, 10, -10, 11, -11>(out, s, m);
            out = castling<Side, Scored>(out, s, m);
            break;
        }
    }
    // The search's lists lead to the capture lists two plies down; counting never gets there.
    if constexpr (Scored) note_position<Side>().men = of_kind;
    return out;
}

// ---- Captures for the quiescence search ------------------------------------------------

// Black's pawns may take the white king here: the position is then one where the side
// not to move is in check, which the search finds out this way.
template <int Side>
inline bool is_target(int code, bool pawn) {
    if constexpr (Side == WHITE) return code < 0;
    else return code >= PAWN && code <= (pawn ? KING : QUEEN);
}

// What every capture's test and score reads, loaded once per list: the list is written
// through byte fields, which the compiler must assume may alias any global, so it would
// otherwise reload these after every move written.
struct CaptureContext {
    int floor;            // plain captures of a victim worth no more than this are left out
    int pv_from, pv_to;   // this ply's principal-variation move
    std::uint64_t enemy;  // every enemy man: what a pawn may take
    std::uint64_t prey;   // what the pieces may take (Black's leave the white king alone)
    std::uint64_t men;    // both sides' men
};

template <int Side>
inline CaptureContext capture_context(int floor) {
    const std::uint64_t enemy = Side == WHITE ? pos.black_men : pos.white_men;
    return {floor, ordering.pv[0][tree.ply].from, ordering.pv[0][tree.ply].to, enemy,
            Side == WHITE ? enemy : enemy & ~square_mask(pos.white_king), pos.white_men | pos.black_men};
}

template <int Side, int Kind>
inline void add_plain_capture(Move*& out, int from, int to, const CaptureContext& c) {
    const int kind = Side == WHITE ? -pos.board[to] : pos.board[to];
    const int v = material_value[kind];
    if (v <= c.floor) return;
    const int score = from == c.pv_from && to == c.pv_to ? PV_MOVE_SCORE
                                                         : GOOD_CAPTURE_BASE + 16 * v - material_value[Kind];
    write(out, from, to, kind, 0, 0, 0, score);
}

// The first man along the ray from `from` in direction D, if it is prey.
template <int Side, int Kind, int D>
inline void capture_ray(Move*& out, int from, const std::uint64_t* rays, const CaptureContext& c) {
    const std::uint64_t blockers = c.men & rays[slot_of(D)];
    if ((blockers & c.prey) == 0) return;
    const int bit = D > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
    if ((c.prey >> bit) & 1) add_plain_capture<Side, Kind>(out, from, bit_square[bit], c);
}

template <int Side, int Kind, int... D>
inline Move* capture_rays(Move* out, int from, const CaptureContext& c) {
    const std::uint64_t* rays = ray_bits[from].data();
    (capture_ray<Side, Kind, D>(out, from, rays, c), ...);
    return out;
}

// Knight jumps are tried in increasing step, which is the order of the squares' bits.
template <int Side>
inline Move* knight_captures(Move* out, int from, const CaptureContext& c) {
    for (std::uint64_t hits = knight_bits[from] & c.prey; hits != 0; hits &= hits - 1)
        add_plain_capture<Side, KNIGHT>(out, from, bit_square[std::countr_zero(hits)], c);
    return out;
}

template <int Side, int... D>
inline Move* king_steps(Move* out, int from, const CaptureContext& c) {
    const int* at = &pos.board[from];
    auto target = [&](int d) __attribute__((always_inline)) {
        if (is_target<Side>(at[d], false)) add_plain_capture<Side, KING>(out, from, from + d, c);
    };
    (target(D), ...);
    return out;
}

template <int Side>
inline Move* king_captures(Move* out, int from, const CaptureContext& c) {
    return (king_bits[from] & c.prey) != 0 ? king_steps<Side, 1, -1, 9, -9, -10, 10, -11, 11>(out, from, c) : out;
}

template <int Side>
inline Move* bishop_captures(Move* out, int from, const CaptureContext& c) {
    return (diagonal_bits[from] & c.prey) != 0 ? capture_rays<Side, BISHOP, 9, -9, -11, 11>(out, from, c) : out;
}
template <int Side>
inline Move* rook_captures(Move* out, int from, const CaptureContext& c) {
    return (orthogonal_bits[from] & c.prey) != 0 ? capture_rays<Side, ROOK, 1, -1, -10, 10>(out, from, c) : out;
}
template <int Side>
inline Move* queen_captures(Move* out, int from, const CaptureContext& c) {
    return capture_rays<Side, QUEEN, 1, -1, 9, -9, -10, 10, -11, 11>(out, from, c);
}

template <int Side>
Move* gen_captures_for(Move* out, const CaptureContext& c) {
    constexpr int forward = 10 * Side;
    for (std::uint64_t men = Side == WHITE ? pos.white_men : pos.black_men; men != 0;) {
        const int sq = next_man<Side>(men);
        const int code = pos.board[sq] * Side;  // own pieces become positive
        switch (code) {
        case PAWN: {
            const bool promotes = Side == WHITE ? sq > 80 : sq < 39;
            if (promotes && pos.board[sq + forward] == EMPTY)
                write(out, sq, sq + forward, 0, QUEEN, 0, 0, quiet_score(sq, sq + forward) + QUEEN_PROMOTION_BONUS);
            for (int d : {11 * Side, 9 * Side}) {
                const int t = sq + d;
                if (!is_target<Side>(pos.board[t], true)) continue;
                if (promotes) {
                    const int kind = Side == WHITE ? -pos.board[t] : pos.board[t];
                    write(out, sq, t, kind, QUEEN, 0, 0,
                          capture_score<Side>(sq, t) + QUIESCENCE_PROMOTION_CAPTURE_BONUS);
                } else {
                    add_plain_capture<Side, PAWN>(out, sq, t, c);
                }
            }
            break;
        }
        case KNIGHT: out = knight_captures<Side>(out, sq, c); break;
        case BISHOP: out = bishop_captures<Side>(out, sq, c); break;
        case ROOK: out = rook_captures<Side>(out, sq, c); break;
        case QUEEN: out = queen_captures<Side>(out, sq, c); break;
        case KING: out = king_captures<Side>(out, sq, c); break;
        }
    }
    return out;
}

constexpr std::uint64_t FILE_A_BITS = 0x0101010101010101ULL;
constexpr std::uint64_t FILE_H_BITS = 0x8080808080808080ULL;

// The same captures a kind of man at a time, each kind in the scan order above, which
// saves a hard-to-predict branch on every man. Two captures by different kinds never
// score the same (victim and attacker values make every 16 * victim - attacker
// distinct), so the picks come in exactly the same order; a queen promotion, whose
// score comes from the quiet-move tables, could tie with anything, so a side with a
// pawn on its last rank but one is left to the scan.
template <int Side>
Move* gen_captures_by_kind(Move* out, int floor) {
    const CaptureContext c = capture_context<Side>(floor);
    const KindSets& of_kind = men_by_kind<Side>(Side == WHITE ? pos.white_men : pos.black_men);
    constexpr std::uint64_t last_rank_but_one = Side == WHITE ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
    const std::uint64_t pawns = of_kind[PAWN];
    if (pawns & last_rank_but_one) {
        return gen_captures_for<Side>(out, c);
    }
    // Pawn captures from shifts of the pawn bits: a step of 11 * Side is one of 9 bits
    // towards the h-file for White and the a-file for Black, one of 9 * Side is 7 bits
    // the other way. Each pawn still writes its step-11 capture before its step-9 one.
    std::uint64_t by11, by9;
    if constexpr (Side == WHITE) {
        by11 = (c.enemy >> 9) & pawns & ~FILE_H_BITS;
        by9 = (c.enemy >> 7) & pawns & ~FILE_A_BITS;
    } else {
        by11 = (c.enemy << 9) & pawns & ~FILE_A_BITS;
        by9 = (c.enemy << 7) & pawns & ~FILE_H_BITS;
    }
    for (std::uint64_t men = by11 | by9; men != 0;) {
        const int bit = next_bit<Side>(men);
        const int sq = bit_square[bit];
        if ((by11 >> bit) & 1) add_plain_capture<Side, PAWN>(out, sq, sq + 11 * Side, c);
        if ((by9 >> bit) & 1) add_plain_capture<Side, PAWN>(out, sq, sq + 9 * Side, c);
    }
    for (std::uint64_t men = of_kind[KNIGHT]; men != 0;) out = knight_captures<Side>(out, next_man<Side>(men), c);
    for (std::uint64_t men = of_kind[BISHOP]; men != 0;) out = bishop_captures<Side>(out, next_man<Side>(men), c);
    for (std::uint64_t men = of_kind[ROOK]; men != 0;) out = rook_captures<Side>(out, next_man<Side>(men), c);
    for (std::uint64_t men = of_kind[QUEEN]; men != 0;) out = queen_captures<Side>(out, next_man<Side>(men), c);
    for (std::uint64_t men = of_kind[KING]; men != 0;) out = king_captures<Side>(out, next_man<Side>(men), c);
    return out;
}

template <bool Scored>
void gen_all_moves(int in_check) {
    if (tree.ply < 0) tree.ply = 0;
    if (in_check < 0) in_check = attacked(pos.side == WHITE ? pos.white_king : pos.black_king, -pos.side);
    tree.legality_hint[tree.ply] = {pos.hash_key, pos.game_ply, in_check};
    tree.list_picks[tree.ply] = 0;
    Move* out = &tree.moves[tree.list_start[tree.ply]];
    if (pos.side == WHITE) out = gen_moves_for<WHITE, Scored>(out);
    else out = gen_moves_for<BLACK, Scored>(out);
    tree.move_count = static_cast<int>(out - tree.moves.data());
    tree.list_start[tree.ply + 1] = tree.move_count;
}

}  // namespace

void gen_moves() { gen_all_moves<true>(-1); }
void gen_moves(int in_check) { gen_all_moves<true>(in_check != 0); }
void gen_moves_unscored() { gen_all_moves<false>(-1); }
void gen_moves_unscored(int in_check) { gen_all_moves<false>(in_check != 0); }

void gen_captures() { gen_captures(-1); }

void gen_captures(int floor) {
    if (tree.ply < 0) tree.ply = 0;
    tree.legality_hint[tree.ply].in_check = -1;
    tree.list_picks[tree.ply] = 0;
    Move* out = &tree.moves[tree.list_start[tree.ply]];
    if (pos.side == WHITE) out = gen_captures_by_kind<WHITE>(out, floor);
    else out = gen_captures_by_kind<BLACK>(out, floor);
    tree.move_count = static_cast<int>(out - tree.moves.data());
    tree.list_start[tree.ply + 1] = tree.move_count;
}

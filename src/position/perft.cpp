#include "position/perft.h"

#include <array>
#include <bit>
#include <cstdio>
#include <utility>

#include "position/attack.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/rays.h"

namespace {

// ---- Counting the last two plies without making their moves ------------------------------
//
// The last ply only needs how many legal moves each position has, and for most men that
// is known without making them: out of check, a man that is not pinned may make every move
// the generator gives it, a pinned one only those along its pin, and a king step is legal
// when its square is not attacked with the king off its own. The counts below follow the
// generator's rules exactly (its targets, its promotion rank, its castling test), so that
// they agree with making each generated move and testing it. The ply above is played on
// each side's men by kind rather than on the board, so its moves need not be made either.
// En passant, which empties a second square, and every position in check still make their
// moves and test them: they are rare.

// The rays of rays.h indexed by occupancy bit rather than by mailbox square.
constexpr auto rays_from_bit = [] {
    std::array<std::array<std::uint64_t, LINE_DIRECTIONS>, 64> rays{};
    for (int bit = 0; bit < 64; ++bit) rays[bit] = ray_bits[bit_square[bit]];
    return rays;
}();

// Steps +1, +9, +10 and +11 all raise the bit index (a1 = 0, h8 = 63).
constexpr bool ascending(int slot) { return line_steps[slot] > 0; }
constexpr bool diagonal(int slot) { return slot >= 4; }
static_assert(line_steps[0] == 1 && line_steps[3] == -10 && line_steps[4] == 9 && line_steps[7] == -11);

// The man on a ray nearest to its start. A ray upward from h8 or downward from a1 is
// empty, so either corner stands in for "no man" and the ray beyond it is empty too.
template <int Slot>
inline int nearest(std::uint64_t men) {
    if constexpr (ascending(Slot)) return std::countr_zero(men | (std::uint64_t{1} << 63));
    else return 63 - std::countl_zero(men | 1);
}

// The squares a slider on `bit` reaches along one line: up to and including the first man.
template <int Slot>
inline std::uint64_t line_reach(int bit, std::uint64_t occupied) {
    const std::uint64_t ray = rays_from_bit[bit][Slot];
    return ray ^ rays_from_bit[nearest<Slot>(ray & occupied)][Slot];
}

inline std::uint64_t rook_reach(int bit, std::uint64_t occupied) {
    return line_reach<0>(bit, occupied) | line_reach<1>(bit, occupied) | line_reach<2>(bit, occupied) |
           line_reach<3>(bit, occupied);
}
inline std::uint64_t bishop_reach(int bit, std::uint64_t occupied) {
    return line_reach<4>(bit, occupied) | line_reach<5>(bit, occupied) | line_reach<6>(bit, occupied) |
           line_reach<7>(bit, occupied);
}

constexpr std::uint64_t FILE_A_BITS = 0x0101010101010101ULL;
constexpr std::uint64_t FILE_H_BITS = 0x8080808080808080ULL;

// A position to count, out of check: each side's men by kind and the castling wings whose
// king and rook squares are still untouched. It is read from the board, or worked out
// for the position one move further down without making that move.
struct Counted {
    KindSets own, enemy;
    std::uint64_t own_men, enemy_men;
    bool king_side, queen_side;
};

// What the side to move's men may move to, read once per count.
struct Targets {
    std::uint64_t own;
    std::uint64_t occupied;
    std::uint64_t empty;
    std::uint64_t open;  // empty squares and enemy men: where a piece may go
    std::uint64_t prey;  // enemy men: what a pawn may take
};

// Every enemy man is prey: counting starts from a legal position, where the enemy king
// never stands attacked.
inline Targets targets(const Counted& c) {
    const std::uint64_t occupied = c.own_men | c.enemy_men;
    return {c.own_men, occupied, ~occupied, ~c.own_men, c.enemy_men};
}

// The moves of the pawns in `pawns` that end inside `allowed`; a move onto the last rank
// is four promotions.
template <int Side>
inline int pawn_moves(std::uint64_t pawns, const Targets& t, std::uint64_t allowed) {
    constexpr std::uint64_t after_first_step = Side == WHITE ? 0x0000000000FF0000ULL : 0x0000FF0000000000ULL;
    constexpr std::uint64_t last_rank = Side == WHITE ? 0xFF00000000000000ULL : 0x00000000000000FFULL;
    std::uint64_t one, two, toward_h, toward_a;
    if constexpr (Side == WHITE) {
        one = (pawns << 8) & t.empty;
        two = ((one & after_first_step) << 8) & t.empty;
        toward_h = (pawns << 9) & ~FILE_A_BITS & t.prey;
        toward_a = (pawns << 7) & ~FILE_H_BITS & t.prey;
    } else {
        one = (pawns >> 8) & t.empty;
        two = ((one & after_first_step) >> 8) & t.empty;
        toward_h = (pawns >> 7) & ~FILE_A_BITS & t.prey;
        toward_a = (pawns >> 9) & ~FILE_H_BITS & t.prey;
    }
    one &= allowed;
    toward_h &= allowed;
    toward_a &= allowed;
    const int count = count_bits(one) + count_bits(two & allowed) + count_bits(toward_h) + count_bits(toward_a);
    if (((one | toward_h | toward_a) & last_rank) == 0) return count;
    return count + 3 * (count_bits(one & last_rank) + count_bits(toward_h & last_rank) + count_bits(toward_a & last_rank));
}

// Each side's men by kind, from the board.
template <int Side>
inline KindSets army() {
    KindSets men{};
    for (std::uint64_t left = Side == WHITE ? pos.white_men : pos.black_men; left != 0; left &= left - 1) {
        const int bit = std::countr_zero(left);
        men[pos.board[bit_square[bit]] * Side] |= std::uint64_t{1} << bit;
    }
    return men;
}

// The mover's men after a move by a man of `kind`, and the other side's after losing
// what it took.
inline KindSets after_move(KindSets men, const Move& m, int kind) {
    men[kind] ^= square_masks[m.from];
    men[m.promotion != 0 ? m.promotion : kind] |= square_masks[m.to];
    if (m.castle == 1) men[ROOK] ^= square_masks[m.to + 1] | square_masks[m.to - 1];
    else if (m.castle == 2) men[ROOK] ^= square_masks[m.to - 2] | square_masks[m.to + 1];
    return men;
}
inline KindSets after_loss(KindSets men, const Move& m) {
    if (m.captured != 0) men[m.captured] &= ~square_masks[m.ep_capture != 0 ? m.ep_capture : m.to];
    return men;
}

// The squares from which a pawn of side By attacks each square, as attacked() looks for it.
template <int By>
constexpr std::array<std::uint64_t, 64> pawn_attackers = [] {
    std::array<std::uint64_t, 64> from{};
    for (int bit = 0; bit < 64; ++bit)
        for (int d : {9, 11})
            if (on_board(bit_square[bit] - d * By)) from[bit] |= square_mask(bit_square[bit] - d * By);
    return from;
}();

// attacked() answered from the attacker's men by kind.
template <int By>
inline bool attacked_by_men(int bit, const KindSets& by, std::uint64_t occupied) {
    const int sq = bit_square[bit];
    if ((knight_bits[sq] & by[KNIGHT]) | (king_bits[sq] & by[KING]) | (pawn_attackers<By>[bit] & by[PAWN])) return true;
    const std::uint64_t straight = by[ROOK] | by[QUEEN], slanted = by[BISHOP] | by[QUEEN];
    if ((orthogonal_bits[sq] & straight) != 0 && (rook_reach(bit, occupied) & straight) != 0) return true;
    return (diagonal_bits[sq] & slanted) != 0 && (bishop_reach(bit, occupied) & slanted) != 0;
}

// The pinned men's moves along their pins. A man stands pinned when it is the first man
// on a line from its king and an enemy slider of that line's kind is the next one behind
// it: it may then move between the two or take the slider, and along the ray it reaches
// no further than that slider.
template <int Side, int Slot>
inline void count_along_pin(int king_bit, const KindSets& own, std::uint64_t sliders, const Targets& t,
                            std::uint64_t& pinned, int& count) {
    const std::uint64_t ray = rays_from_bit[king_bit][Slot];
    if ((sliders & ray) == 0) return;
    const std::uint64_t on_ray = ray & t.occupied;
    const int shield = nearest<Slot>(on_ray);
    if ((((on_ray & t.own) >> shield) & 1) == 0) return;
    const std::uint64_t beyond = on_ray & rays_from_bit[shield][Slot];
    if ((((beyond & sliders) >> nearest<Slot>(beyond)) & 1) == 0) return;
    const std::uint64_t man = std::uint64_t{1} << shield;
    pinned |= man;
    if (own[PAWN] & man) count += pawn_moves<Side>(man, t, ray);
    else if (own[BISHOP] & man) count += count_bits(bishop_reach(shield, t.occupied) & t.open & ray);
    else if (own[ROOK] & man) count += count_bits(rook_reach(shield, t.occupied) & t.open & ray);
    else if (own[QUEEN] & man) count += count_bits((rook_reach(shield, t.occupied) | bishop_reach(shield, t.occupied)) & t.open & ray);
}

template <int Side, int... Slot>
inline std::uint64_t count_pinned(int king_bit, const KindSets& own, const KindSets& enemy, const Targets& t,
                                  int& count, std::integer_sequence<int, Slot...>) {
    const std::uint64_t straight = enemy[ROOK] | enemy[QUEEN], slanted = enemy[BISHOP] | enemy[QUEEN];
    std::uint64_t pinned = 0;
    (count_along_pin<Side, Slot>(king_bit, own, diagonal(Slot) ? slanted : straight, t, pinned, count), ...);
    return pinned;
}

// The king's steps and castlings, out of check. A step is legal when its square is not
// attacked once the king has left its own; out of check the king shields no square from
// any slider (a slider whose line runs through the king would be giving check), so the
// board as it stands answers that. Castling is as the generator gives it, with the
// destination tested on the board as it stands too: the rook's square next to it shields
// the same line the king shields before the move.
template <int Side>
inline int king_moves(int king_bit, const Counted& c, const Targets& t) {
    constexpr int by = -Side;
    int count = 0;
    for (std::uint64_t steps = king_bits[bit_square[king_bit]] & t.open; steps != 0; steps &= steps - 1)
        if (!attacked_by_men<by>(std::countr_zero(steps), c.enemy, t.occupied)) ++count;
    constexpr int home = Side == WHITE ? square_bit[E1] : square_bit[E8];
    constexpr std::uint64_t king_side_path = std::uint64_t{3} << (home + 1);
    constexpr std::uint64_t queen_side_path = std::uint64_t{7} << (home - 3);
    if (c.king_side && (t.occupied & king_side_path) == 0 && !attacked_by_men<by>(home + 1, c.enemy, t.occupied) &&
        !attacked_by_men<by>(home + 2, c.enemy, t.occupied))
        ++count;
    if (c.queen_side && (t.occupied & queen_side_path) == 0 && !attacked_by_men<by>(home - 1, c.enemy, t.occupied) &&
        !attacked_by_men<by>(home - 2, c.enemy, t.occupied))
        ++count;
    return count;
}

// Every move but en passant of a side that is not in check.
template <int Side>
int quiet_count(const Counted& c) {
    const int king_bit = std::countr_zero(c.own[KING]);
    const Targets t = targets(c);
    int count = 0;
    const std::uint64_t free =
        ~count_pinned<Side>(king_bit, c.own, c.enemy, t, count, std::make_integer_sequence<int, LINE_DIRECTIONS>{});
    for (std::uint64_t men = c.own[KNIGHT] & free; men != 0; men &= men - 1)
        count += count_bits(knight_bits[bit_square[std::countr_zero(men)]] & t.open);
    for (std::uint64_t men = c.own[BISHOP] & free; men != 0; men &= men - 1)
        count += count_bits(bishop_reach(std::countr_zero(men), t.occupied) & t.open);
    for (std::uint64_t men = c.own[ROOK] & free; men != 0; men &= men - 1)
        count += count_bits(rook_reach(std::countr_zero(men), t.occupied) & t.open);
    for (std::uint64_t men = c.own[QUEEN] & free; men != 0; men &= men - 1) {
        const int bit = std::countr_zero(men);
        count += count_bits((rook_reach(bit, t.occupied) | bishop_reach(bit, t.occupied)) & t.open);
    }
    count += pawn_moves<Side>(c.own[PAWN] & free, t, ~std::uint64_t{0});
    return count + king_moves<Side>(king_bit, c, t);
}

// En passant captures, made and tested: taking the passed pawn opens a second square.
template <int Side>
inline int en_passant_moves() {
    int count = 0;
    for (int d : {9, 11}) {
        const int from = pos.ep_square - d * Side;
        if (pos.board[from] != PAWN * Side) continue;
        make_move_as<Side>(move_record(from, pos.ep_square, PAWN, 0, 0, pos.ep_square - 10 * Side, 0));
        count += made_move_legal(0, EVERY_MAN);
        take_back_as<Side>();
    }
    return count;
}

// Moves out of check, made and tested.
template <int Side>
int evasions() {
    gen_moves_unscored(1);
    int count = 0;
    const int end = tree.list_start[tree.ply + 1];
    for (int i = tree.list_start[tree.ply]; i < end; ++i) {
        make_move_as<Side>(tree.moves[i]);
        count += made_move_legal(1, EVERY_MAN);
        take_back_as<Side>();
    }
    return count;
}

// A wing may castle while its king's and rook's squares are untouched.
inline bool untouched(int king_home, int rook_home) { return (pos.touched[king_home] | pos.touched[rook_home]) == 0; }

// The legal moves of the side to move on the board.
template <int Side>
int legal_move_count(int in_check) {
    if (in_check != 0) return evasions<Side>();
    constexpr int home = Side == WHITE ? E1 : E8;
    const Counted c = {army<Side>(), army<-Side>(), Side == WHITE ? pos.white_men : pos.black_men,
                       Side == WHITE ? pos.black_men : pos.white_men, untouched(home, home + 3), untouched(home, home - 4)};
    const int count = quiet_count<Side>(c);
    return pos.ep_square != 0 ? count + en_passant_moves<Side>() : count;
}

// The last two plies. Each move of the list is worked out on the men by kind of both
// sides, sorted once here, without being made: its legality and whether it checks are
// attack tests on those sets, and the position after it is counted from them. A move
// that checks, or a double step that gives an en passant capture, is made, and the
// position after it counted on the board.
template <int Side>
std::uint64_t last_two_plies(int in_check) {
    constexpr int other_side = -Side;
    constexpr int other_home = Side == WHITE ? E8 : E1;
    gen_moves_unscored(in_check);
    const std::uint64_t pinned = pinned_men();
    const KindSets mover = army<Side>(), other = army<-Side>();
    const std::uint64_t mover_men = Side == WHITE ? pos.white_men : pos.black_men;
    const std::uint64_t other_men = Side == WHITE ? pos.black_men : pos.white_men;
    const int other_king = std::countr_zero(other[KING]);
    const bool other_king_side = untouched(other_home, other_home + 3), other_queen_side = untouched(other_home, other_home - 4);
    std::uint64_t total = 0;
    const int end = tree.list_start[tree.ply + 1];
    for (int i = tree.list_start[tree.ply]; i < end; ++i) {
        const Move m = tree.moves[i];
        const int kind = pos.board[m.from] * Side;
        const std::uint64_t from = square_masks[m.from], to = square_masks[m.to];
        Counted after = {after_loss(other, m), after_move(mover, m, kind), 0, 0, other_king_side, other_queen_side};
        after.own_men = m.captured != 0 ? other_men & ~square_masks[m.ep_capture != 0 ? m.ep_capture : m.to] : other_men;
        after.enemy_men = mover_men ^ from ^ to;
        if (m.castle == 1) after.enemy_men ^= square_masks[m.to + 1] | square_masks[m.to - 1];
        else if (m.castle == 2) after.enemy_men ^= square_masks[m.to - 2] | square_masks[m.to + 1];
        const std::uint64_t occupied = after.own_men | after.enemy_men;
        // As the search's test: only a move out of check, by the king, en passant or by a
        // pinned man can leave the mover's king attacked.
        if ((in_check != 0 || kind == KING || m.ep_capture != 0 || (pinned & from) != 0) &&
            attacked_by_men<other_side>(std::countr_zero(after.enemy[KING]), after.own, occupied))
            continue;
        const bool gives_check = attacked_by_men<Side>(other_king, after.enemy, occupied);
        const bool passes = kind == PAWN && m.to - m.from == 20 * Side &&
                            (pos.board[m.to - 1] == PAWN * other_side || pos.board[m.to + 1] == PAWN * other_side);
        if (gives_check || passes) {
            make_move_as<Side>(m);
            total += static_cast<std::uint64_t>(legal_move_count<other_side>(gives_check));
            take_back_as<Side>();
            continue;
        }
        // The move may have taken a rook at home, or stepped onto a wing's squares.
        if (m.to == other_home || m.to == other_home + 3) after.king_side = false;
        if (m.to == other_home || m.to == other_home - 4) after.queen_side = false;
        total += static_cast<std::uint64_t>(quiet_count<other_side>(after));
    }
    return total;
}

// Above the last two plies every move is made and taken back, as in the search. Legality
// comes from the pins of the position before the move, so a man that is not pinned needs
// no attack test; the lists are the search's, without the ordering scores a count does
// not need. in_check is -1 where the caller cannot tell.
template <int Side>
[[gnu::flatten]] std::uint64_t perft_as(int depth, int in_check) {
    if (in_check < 0) in_check = attacked(Side == WHITE ? pos.white_king : pos.black_king, -Side);
    if (depth == 1) return static_cast<std::uint64_t>(legal_move_count<Side>(in_check));
    if (depth == 2) return last_two_plies<Side>(in_check);
    gen_moves_unscored(in_check);
    const std::uint64_t pinned = pinned_men();
    std::uint64_t total = 0;
    const int end = tree.list_start[tree.ply + 1];
    for (int i = tree.list_start[tree.ply]; i < end; ++i) {
        make_move_as<Side>(tree.moves[i]);
        // Below a legal move the move alone tells whether it checks; the first
        // position may follow a side flip, so its children ask the board.
        if (made_move_legal(in_check, pinned))
            total += perft_as<-Side>(depth - 1, tree.ply >= 2 ? move_gives_check() : -1);
        take_back_as<Side>();
    }
    return total;
}

}  // namespace

std::uint64_t perft(int depth) {
    if (depth == 0) return 1;
    return pos.side == WHITE ? perft_as<WHITE>(depth, -1) : perft_as<BLACK>(depth, -1);
}

std::uint64_t perft_divide(int depth) {
    tree.ply = 0;
    std::uint64_t total = 0;
    if (depth > 0) {
        gen_moves_unscored();
        const int end = tree.list_start[1];
        for (int i = tree.list_start[0]; i < end; ++i) {
            const Move m = tree.moves[i];
            make_move(i);
            if (last_move_legal()) {
                const std::uint64_t n = perft(depth - 1);
                total += n;
                char from[3], to[3];
                take_back();
                std::printf("%s%s", square_name(m.from, from), square_name(m.to, to));
                if (m.promotion != 0) std::putchar(protocol_piece_letters[m.promotion]);
                std::printf(": %llu\n", static_cast<unsigned long long>(n));
                continue;
            }
            take_back();
        }
    } else {
        total = 1;
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    return total;
}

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

// ---- Counting the last ply without making its moves -------------------------------------
//
// Counting only needs how many legal moves a position has, and for most men that is known
// without making them: out of check, a man that is not pinned may make every move the
// generator gives it, a pinned one only those along its pin, and a king step is legal when
// the square is not attacked with the king taken off the board. The counts below follow the
// generator's rules exactly (its targets, its promotion rank, its castling test), so that
// they agree with making each generated move and testing it. En passant, which empties a
// second square, and every move out of check are still made and tested: they are rare.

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

// What the side to move's men may move to, read once per count.
struct Targets {
    std::uint64_t occupied;
    std::uint64_t empty;
    std::uint64_t open;  // empty squares and the men a piece may take
    std::uint64_t prey;  // the men a pawn may take
};

// The generator gives Black no capture of the white king (in a legal position it cannot
// stand attacked anyway); the count leaves out the same moves.
template <int Side>
inline Targets targets() {
    const std::uint64_t own = Side == WHITE ? pos.white_men : pos.black_men;
    const std::uint64_t enemy = Side == WHITE ? pos.black_men : pos.white_men & ~square_masks[pos.white_king];
    const std::uint64_t occupied = pos.white_men | pos.black_men;
    return {occupied, ~occupied, ~own & (enemy | ~occupied), enemy};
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
    const int plain = std::popcount(one) + std::popcount(two & allowed) + std::popcount(toward_h) + std::popcount(toward_a);
    return plain + 3 * (std::popcount(one & last_rank) + std::popcount(toward_h & last_rank) +
                        std::popcount(toward_a & last_rank));
}

// The moves of the piece (not a pawn, not the king) on `bit` that end inside `allowed`.
inline int piece_moves(int kind, int bit, const Targets& t, std::uint64_t allowed) {
    std::uint64_t reach;
    switch (kind) {
    case KNIGHT: reach = knight_bits[bit_square[bit]]; break;
    case BISHOP: reach = bishop_reach(bit, t.occupied); break;
    case ROOK: reach = rook_reach(bit, t.occupied); break;
    default: reach = rook_reach(bit, t.occupied) | bishop_reach(bit, t.occupied); break;
    }
    return std::popcount(reach & t.open & allowed);
}

// The pinned men's moves along their pins; returns the pinned men. A man stands pinned
// when it is the first man on a line from its king and an enemy slider of that line's
// kind is the next one behind it: it may then move between the two or take the slider.
template <int Side, int Slot>
inline void count_along_pin(int king_bit, std::uint64_t own, std::uint64_t enemy, const Targets& t, std::uint64_t& pinned,
                            int& count) {
    const std::uint64_t ray = rays_from_bit[king_bit][Slot];
    if ((enemy & ray) == 0) return;
    const std::uint64_t on_ray = ray & t.occupied;
    const int shield = nearest<Slot>(on_ray);
    if ((((on_ray & own) >> shield) & 1) == 0) return;
    const std::uint64_t beyond = on_ray & rays_from_bit[shield][Slot];
    if (beyond == 0) return;
    const int behind = nearest<Slot>(beyond);
    const int code = pos.board[bit_square[behind]];
    if (code != -QUEEN * Side && code != -(diagonal(Slot) ? BISHOP : ROOK) * Side) return;
    pinned |= std::uint64_t{1} << shield;
    // Along the ray the man reaches no further than the slider it may take.
    const int kind = pos.board[bit_square[shield]] * Side;
    if (kind == PAWN) count += pawn_moves<Side>(std::uint64_t{1} << shield, t, ray);
    else if (kind != KNIGHT) count += piece_moves(kind, shield, t, ray);
}

template <int Side, int... Slot>
inline std::uint64_t count_pinned(int king_bit, std::uint64_t own, const Targets& t, int& count,
                                  std::integer_sequence<int, Slot...>) {
    const std::uint64_t enemy = Side == WHITE ? pos.black_men : pos.white_men;
    std::uint64_t pinned = 0;
    (count_along_pin<Side, Slot>(king_bit, own, enemy, t, pinned, count), ...);
    return pinned;
}

// The king's steps and castlings, out of check. A step is legal when its square is not
// attacked once the king has left its own; out of check the king shields no square from
// any slider (a slider whose line runs through the king would be giving check), so the
// board as it stands answers that. Castling is as the generator gives it, with the
// destination tested on the board as it stands too: the rook's square next to it shields
// the same line the king shields before the move.
template <int Side>
inline int king_moves(int king, const Targets& t) {
    constexpr int enemy = -Side;
    int count = 0;
    for (std::uint64_t steps = king_bits[king] & t.open; steps != 0; steps &= steps - 1)
        if (!attacked(bit_square[std::countr_zero(steps)], enemy)) ++count;
    constexpr int home = Side == WHITE ? E1 : E8;
    if (pos.touched[home] != 0) return count;
    if (pos.touched[home + 3] == 0 && pos.board[home + 1] == EMPTY && pos.board[home + 2] == EMPTY &&
        !attacked(home + 1, enemy) && !attacked(home + 2, enemy))
        ++count;
    if (pos.touched[home - 4] == 0 && pos.board[home - 1] == EMPTY && pos.board[home - 2] == EMPTY &&
        pos.board[home - 3] == EMPTY && !attacked(home - 1, enemy) && !attacked(home - 2, enemy))
        ++count;
    return count;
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

template <int Side>
int legal_move_count(int in_check) {
    if (in_check != 0) return evasions<Side>();
    const int king = Side == WHITE ? pos.white_king : pos.black_king;
    const int king_bit = square_bit[king];
    const std::uint64_t own = Side == WHITE ? pos.white_men : pos.black_men;
    const Targets t = targets<Side>();
    int count = 0;
    const std::uint64_t pinned =
        count_pinned<Side>(king_bit, own, t, count, std::make_integer_sequence<int, LINE_DIRECTIONS>{});
    std::uint64_t pawns = 0;
    for (std::uint64_t men = own & ~pinned & ~(std::uint64_t{1} << king_bit); men != 0; men &= men - 1) {
        const int bit = std::countr_zero(men);
        const int kind = pos.board[bit_square[bit]] * Side;
        if (kind == PAWN) pawns |= std::uint64_t{1} << bit;
        else count += piece_moves(kind, bit, t, ~std::uint64_t{0});
    }
    count += pawn_moves<Side>(pawns, t, ~std::uint64_t{0});
    count += king_moves<Side>(king, t);
    if (pos.ep_square != 0) count += en_passant_moves<Side>();
    return count;
}

// Above the last ply every move is made and taken back, as in the search. Legality comes
// from the pins of the position before the move, so a man that is not pinned needs no
// attack test; the lists are the search's, without the ordering scores a count does not
// need. in_check is -1 where the caller cannot tell.
template <int Side>
[[gnu::flatten]] std::uint64_t perft_as(int depth, int in_check) {
    if (in_check < 0) in_check = attacked(Side == WHITE ? pos.white_king : pos.black_king, -Side);
    if (depth == 1) return static_cast<std::uint64_t>(legal_move_count<Side>(in_check));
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

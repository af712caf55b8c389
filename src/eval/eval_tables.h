// Square tables and small helpers shared by every group of evaluation terms.
// Boards are typed as a diagram is seen (rank 8 on the first row, a-file left, from
// White's side) and placed on the mailbox with on_mailbox.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "position/board.h"
#include "position/rays.h"
#include "position/types.h"

using Grid = std::array<int, 64>;
using SquareTable = std::array<int, BOARD_CELLS>;

// Black reads a white table upside down: its value on file x, rank r is White's on
// file x, rank 9 - r.
constexpr Grid flip_ranks(const Grid& g) {
    Grid out{};
    for (int i = 0; i < 64; ++i) out[i] = g[i ^ 56];
    return out;
}

// A table whose cells are all v except off-board ones: built from a per-square rule.
template <typename Rule>
constexpr SquareTable square_rule(Rule rule) {
    SquareTable t{};
    for (int sq = 0; sq < BOARD_CELLS; ++sq) t[sq] = rule(sq);
    return t;
}

// 1..8 on the board; 9 on the right-hand border column up to h8's row, so that f + 1
// of an h-file square is a file with no pawns; 0 elsewhere off the board.
inline constexpr SquareTable file_of = square_rule([](int sq) {
    if (on_board(sq)) return file_index(sq);
    return (sq % 10 == 9 && sq >= 29 && sq <= 99) ? 9 : 0;
});
inline constexpr SquareTable rank_of = square_rule([](int sq) { return on_board(sq) ? rank_index(sq) : 0; });
inline constexpr SquareTable dark_square =
    square_rule([](int sq) { return on_board(sq) && (file_index(sq) + rank_index(sq)) % 2 == 0 ? 1 : 0; });
static_assert(dark_square[A1] == 1 && dark_square[B1] == 0 && dark_square[H8] == 1 && file_of[39] == 9);

// clang-format off
inline constexpr SquareTable centre_weight = on_mailbox(Grid{
    0, 0, 0, 0, 0, 0, 0, 0,   // 8
    0, 0, 0, 0, 0, 0, 0, 0,   // 7
    0, 0, 2, 2, 2, 2, 0, 0,   // 6
    0, 0, 2, 4, 4, 2, 0, 0,   // 5
    0, 0, 2, 4, 4, 2, 0, 0,   // 4
    0, 0, 2, 2, 2, 2, 0, 0,   // 3
    0, 0, 0, 0, 0, 0, 0, 0,   // 2
    0, 0, 0, 0, 0, 0, 0, 0,   // 1
});

inline constexpr Grid knight_grid = {
    -140, -40, -20, -20, -20, -20, -40, -140,   // 8
     -40, -20,   0,   5,   5,   0, -20,  -40,   // 7
     -15,   0,   5,  10,  10,   5,   0,  -15,   // 6
     -15,  -5,  10,  15,  15,  10,  -5,  -15,   // 5
     -10,  -5,  10,  15,  15,  10,  -5,  -10,   // 4
     -10,  -5,   5,   5,   5,   5,  -5,  -10,   // 3
     -20,  -5,  -5,  -5,  -5,  -5,  -5,  -20,   // 2
     -40, -20, -10, -10, -10, -10, -20,  -40,   // 1
};
inline constexpr SquareTable white_knight_table = on_mailbox(knight_grid);
inline constexpr SquareTable black_knight_table = on_mailbox(flip_ranks(knight_grid));

inline constexpr Grid bishop_grid = {
    -15, -10, -10, -10, -10, -10, -10, -15,   // 8
    -10, -10,  -5,  -5,  -5,  -5, -10, -10,   // 7
    -10,  -5,   5,   0,   0,   5,  -5, -10,   // 6
    -10,  -2,   0,  10,  10,   0,  -2, -10,   // 5
    -10,  -2,   0,  10,  10,   0,  -2, -15,   // 4
    -10,  -5,   5,   0,   0,   5,  -5, -10,   // 3
     -5,  10,  -5,  -5,  -5,  -5,  10,  -5,   // 2
    -10, -10, -10, -10, -10, -10, -10, -10,   // 1
};
// clang-format on
inline constexpr SquareTable white_bishop_table = on_mailbox(bishop_grid);
// Black's table is the mirror but for h5, which keeps -10: the -15 of White's h4 has
// no black twin.
inline constexpr SquareTable black_bishop_table = [] {
    SquareTable t = on_mailbox(flip_ranks(bishop_grid));
    t[square_of(8, 5)] = -10;
    return t;
}();

// Rooks: by file only, the same for both colours.
inline constexpr std::array<int, 10> rook_file_value = {0, -5, -2, 0, 4, 4, 0, -2, -5, 0};
inline constexpr SquareTable rook_table = square_rule([](int sq) { return on_board(sq) ? rook_file_value[file_index(sq)] : 0; });

inline constexpr std::array<int, 9> knight_mobility = {-10, -5, 0, 4, 8, 10, 12, 14, 16};
inline constexpr std::array<int, 16> bishop_mobility = {-10, -5, -2, 0, 2, 4, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26};
inline constexpr std::array<int, 16> rook_mobility = {-10, -6, -4, 0, 2, 4, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26};
inline constexpr std::array<int, 32> queen_mobility = {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12, 13, 14, 15, 16,
                                                       16,  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
static_assert(queen_mobility[14] == 15 && queen_mobility[15] == 16 && queen_mobility[31] == 16);

// Closeness to the enemy king, by king-step distance.
inline constexpr std::array<int, 8> piece_tropism = {0, 5, 15, 10, 5, 0, 0, 0};
inline constexpr std::array<int, 8> queen_tropism = {0, 0, 20, 20, 15, 5, 0, 0};

inline constexpr std::array<int, 8> knight_offsets = {-21, -19, -12, -8, 8, 12, 19, 21};
inline constexpr std::array<int, 4> diagonal_steps = {-11, -9, 9, 11};

// A knight's targets (knight_bits, position/rays.h) carry this centre weight, empty or not.
inline constexpr SquareTable knight_target_weight = square_rule([](int sq) {
    int w = 0;
    if (on_board(sq))
        for (const int o : knight_offsets) w += centre_weight[sq + o];
    return w;
});

// Mobility of a slider: every empty cell it passes adds its centre weight and one to
// the count; the first occupied cell (a piece or the border) ends the ray uncounted.
// The rays are bit sets with their cell count and weight tabled, so there is no branch
// per cell: a ray's total less what lies from its nearest man on is what the slider
// passes.
enum class Rays { diagonal, straight, both };

namespace ray_tables {
// Directions 0..3 step upward (the nearest man on the ray has the lowest bit), 4..7
// downward (the highest). Diagonal ones are 0, 1, 4 and 5; straight ones 2, 3, 6 and 7.
// The rays are the position's line masks, indexed by bit instead of square.
inline constexpr std::array<int, 8> ray_step = {11, 9, 10, 1, -11, -9, -10, -1};
using RayTable = std::array<std::array<std::uint64_t, 64>, 8>;
inline constexpr RayTable rays = [] {
    RayTable t{};
    for (int d = 0; d < 8; ++d)
        for (int b = 0; b < 64; ++b) t[d][b] = ray_bits[bit_square[b]][slot_of(ray_step[d])];
    return t;
}();
constexpr bool upward(int d) { return d < 4; }

// A cell as count and weight together: 1 + 256 * centre weight.
inline constexpr std::array<int, 64> cell_sum = [] {
    std::array<int, 64> t{};
    for (int b = 0; b < 64; ++b) t[b] = 1 + 256 * centre_weight[bit_square[b]];
    return t;
}();
// Count + 256 * weight of the cells of the ray from bit b (not included).
inline constexpr std::array<std::array<int, 64>, 8> ray_sum = [] {
    std::array<std::array<int, 64>, 8> t{};
    for (int d = 0; d < 8; ++d)
        for (int b = 0; b < 64; ++b)
            for (int c = 0; c < 64; ++c)
                if ((rays[d][b] >> c) & 1) t[d][b] += cell_sum[c];
    return t;
}();
// No upward ray holds a1 and no downward one h8, so a ray's bits moved one step
// against its direction lose nothing and free the far end bit (63 upward, 0 downward)
// as the mark of a ray without a man: the bit scan then needs no test for an empty ray.
inline constexpr RayTable moved_rays = [] {
    RayTable t{};
    for (int d = 0; d < 8; ++d)
        for (int b = 0; b < 64; ++b) t[d][b] = upward(d) ? rays[d][b] >> 1 : rays[d][b] << 1;
    return t;
}();
static_assert([] {
    for (int d = 0; d < 8; ++d)
        for (int b = 0; b < 64; ++b)
            if (upward(d) ? (rays[d][b] & 1) != 0 : (rays[d][b] >> 63) != 0) return false;
    return true;
}());
// From_man[d][m]: count + 256 * weight of the cells from the man at moved bit m on
// along direction d, the man's own cell included; 0 for the empty-ray mark.
inline constexpr std::array<std::array<int, 64>, 8> from_man = [] {
    std::array<std::array<int, 64>, 8> t{};
    for (int d = 0; d < 8; ++d)
        for (int m = 0; m < 64; ++m) {
            const int b = upward(d) ? m + 1 : m - 1;
            if (b >= 0 && b < 64) t[d][m] = ray_sum[d][b] + cell_sum[b];
        }
    return t;
}();
// The four or eight rays' sums from each bit.
template <Rays R>
inline constexpr std::array<int, 64> rays_total = [] {
    std::array<int, 64> t{};
    for (int b = 0; b < 64; ++b)
        for (int d = 0; d < 8; ++d) {
            const bool diagonal = d == 0 || d == 1 || d == 4 || d == 5;
            if (R == Rays::both || (R == Rays::diagonal) == diagonal) t[b] += ray_sum[d][b];
        }
    return t;
}();

// Count + 256 * weight of the cells from the nearest man on the ray from bit b along
// direction D; `moved` is the occupancy moved as that direction's rays are.
template <int D>
inline int beyond_man(int b, std::uint64_t moved) {
    const std::uint64_t men = moved_rays[D][b] & moved;
    // The highest bit is 63 - countl_zero, written as 63 ^ countl_zero (the same for
    // 0..63), which the compiler folds into the bit scan's own result.
    const unsigned nearest = static_cast<unsigned>(upward(D) ? std::countr_zero(men | (std::uint64_t{1} << 63))
                                                             : 63 ^ std::countl_zero(men | 1));
    return from_man[D][nearest];
}
}  // namespace ray_tables

template <Rays R>
inline void slide_scan(int sq, int& weight, int& count) {
    using namespace ray_tables;
    const int b = square_bit[sq];
    const std::uint64_t occupied = pos.white_men | pos.black_men;
    const std::uint64_t up = occupied >> 1, down = occupied << 1;
    int sum = rays_total<R>[b];
    if constexpr (R != Rays::straight)
        sum -= beyond_man<0>(b, up) + beyond_man<1>(b, up) + beyond_man<4>(b, down) + beyond_man<5>(b, down);
    if constexpr (R != Rays::diagonal)
        sum -= beyond_man<2>(b, up) + beyond_man<3>(b, up) + beyond_man<6>(b, down) + beyond_man<7>(b, down);
    weight += sum >> 8;
    count += sum & 255;
}

// Helpers for code written once per colour (C = WHITE or BLACK).
template <int C>
constexpr int relative_rank(int rank) { return C == WHITE ? rank : 9 - rank; }

// A bishop walled in on the far corner by enemy pawns; its penalty replaces all its
// other terms. The first matching rule wins, so the two-pawn rules come first.
struct TrapRule {
    int bishop, pawn1, pawn2, penalty;  // pawn2 0: one pawn is enough
};
// Most bishops stand on none of the rules' squares: one mask test sends them on.
template <int C, const auto& rules>
int trapped_bishop(int sq) {
    constexpr std::uint64_t rule_squares = [] {
        std::uint64_t m = 0;
        for (const TrapRule& r : rules) m |= square_mask(r.bishop);
        return m;
    }();
    if ((rule_squares & square_mask(sq)) == 0) return 0;
    const int enemy_pawn = -C * PAWN;
    for (const TrapRule& r : rules)
        if (r.bishop == sq && pos.board[r.pawn1] == enemy_pawn && (r.pawn2 == 0 || pos.board[r.pawn2] == enemy_pawn))
            return r.penalty;
    return 0;
}

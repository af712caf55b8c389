// What each square sees on an empty board, as occupancy bits (see board.h): the squares
// along each of the eight lines, and the knight's and the king's neighbourhoods. A ray
// or a jump set without an enemy man on it cannot end in a capture or an attack, so the
// scans that follow the board can skip it. Constant tables, built at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "position/board.h"
#include "position/types.h"

// Population count of a square set. The baseline x86-64 target has no popcnt
// instruction, and std::popcount there calls a library routine; this adds the bits in
// parallel inline.
constexpr int count_bits(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}
static_assert(count_bits(~0ull) == 64 && count_bits(0) == 0 && count_bits(0x8000000000000001ull) == 2);

inline constexpr int LINE_DIRECTIONS = 8;
inline constexpr std::array<int, LINE_DIRECTIONS> line_steps = {1, -1, 10, -10, 9, -9, 11, -11};

// Slot of a line step (±1, ±9, ±10, ±11) in the tables below; -1 for any other step.
inline constexpr std::array<int, 23> direction_slot = [] {
    std::array<int, 23> slots{};
    slots.fill(-1);
    for (int i = 0; i < LINE_DIRECTIONS; ++i) slots[line_steps[i] + 11] = i;
    return slots;
}();
constexpr int slot_of(int step) { return direction_slot[step + 11]; }

// ray_bits[sq][slot_of(step)]: the squares from sq (not included) to the edge.
inline constexpr auto ray_bits = [] {
    std::array<std::array<std::uint64_t, LINE_DIRECTIONS>, BOARD_CELLS> rays{};
    for (int sq = 0; sq < BOARD_CELLS; ++sq) {
        if (!on_board(sq)) continue;
        for (int i = 0; i < LINE_DIRECTIONS; ++i)
            for (int t = sq + line_steps[i]; on_board(t); t += line_steps[i]) rays[sq][i] |= square_mask(t);
    }
    return rays;
}();

// The squares one step set away: knight jumps or king steps.
constexpr std::array<std::uint64_t, BOARD_CELLS> neighbourhood(const std::array<int, 8>& steps) {
    std::array<std::uint64_t, BOARD_CELLS> near{};
    for (int sq = 0; sq < BOARD_CELLS; ++sq) {
        if (!on_board(sq)) continue;
        for (int d : steps)
            if (on_board(sq + d)) near[sq] |= square_mask(sq + d);
    }
    return near;
}
inline constexpr auto knight_bits = neighbourhood({8, -8, 12, -12, 19, -19, 21, -21});
inline constexpr auto king_bits = neighbourhood({1, -1, 9, -9, 10, -10, 11, -11});

static_assert(ray_bits[A1][slot_of(1)] == 0xFE && knight_bits[A1] == ((1ULL << 10) | (1ULL << 17)));

// The union of a square's rays along ranks and files, and along diagonals: a slider whose
// lines hold no enemy man has no capture at all.
constexpr std::array<std::uint64_t, BOARD_CELLS> lines_of(const std::array<int, 4>& steps) {
    std::array<std::uint64_t, BOARD_CELLS> lines{};
    for (int sq = 0; sq < BOARD_CELLS; ++sq)
        for (int d : steps) lines[sq] |= ray_bits[sq][slot_of(d)];
    return lines;
}
inline constexpr auto orthogonal_bits = lines_of({1, -1, 10, -10});
inline constexpr auto diagonal_bits = lines_of({9, -9, 11, -11});

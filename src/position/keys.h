// Position keys: 64-bit Zobrist-style numbers drawn from a lagged additive generator.
// The tables are written only by generate_keys; hash_key by generate_keys, compute_key,
// make_move, take_back, the null move of the search and the side flips of the console
// and the xboard loop.
#pragma once

#include <array>
#include <cstdint>

#include "position/board.h"  // the key is the position's: pos.hash_key
#include "position/types.h"

// Squares 0..98 get keys; rows of 128 make the row offset a shift.
inline constexpr int KEY_SQUARES = 128;
inline constexpr int KEY_ROWS = 14;   // piece codes -7..6

extern std::array<std::array<std::uint64_t, KEY_SQUARES>, KEY_ROWS> piece_keys;  // row = code + 7
extern std::uint64_t white_to_move_key, black_to_move_key;
extern std::uint64_t side_change_key;  // the two above together: what every move and side flip applies
extern std::array<std::uint64_t, KEY_SQUARES> ep_keys;

inline std::uint64_t piece_key(int code, int sq) { return piece_keys[code + 7][sq]; }
inline std::uint32_t key_low(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
inline std::uint32_t key_high(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }

std::uint32_t key_rng_next();  // one draw; seeded on the first draw of the process
void generate_keys();          // draw every table anew and set hash_key to 0
void compute_key();            // hash_key from scratch for board, side and ep_square

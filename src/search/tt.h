// The transposition table: one directly indexed slot per key, depth-preferred.
// Allocated once by init_game, zeroed by every setup, written by tt_store and read by
// tt_probe (both called from the full-width search only).
#pragma once

#include <cstdint>

inline constexpr int TT_ENTRIES = 973677;   // not a power of two: indexed by key modulo size
inline constexpr int BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3;
inline constexpr int BOUND_CLAMP = 31744;   // largest magnitude a stored bound may carry

// Sixteen bytes, so an entry never straddles two cache lines; squares need 7 bits.
struct TTEntry {
    std::uint32_t key_lo;
    std::uint32_t key_hi;
    std::int32_t depth;
    std::int16_t score;  // stored scores stay within ±(MATE_SCORE + PLY_CAPACITY)
    std::uint16_t bound : 2;
    std::uint16_t move_from : 7;
    std::uint16_t move_to : 7;
};
static_assert(sizeof(TTEntry) == 16);

extern TTEntry* tt;           // TT_ENTRIES entries, or null before the first init_game
extern int tt_entries;
extern int tt_probes, tt_hits, tt_stores;  // tt_stores counts from program start

bool tt_allocate();  // first call allocates; false when memory is short
void tt_clear();
void tt_free();

// The entry count is fixed at build time; dividing by the constant lets the compiler
// replace the 64-bit division of every probe and store by a multiplication.
inline std::uint32_t tt_index(std::uint64_t key) {
    return static_cast<std::uint32_t>(key % static_cast<std::uint64_t>(TT_ENTRIES));
}

// Probe at the current key and ply. Sets hash_move; returns the bound kind usable at
// `depth` (BOUND_NONE otherwise) and the ply-adjusted score in *score.
int tt_probe(int depth, int* score);

// Depth-preferred store of the node's result at the current key and ply.
void tt_store(int depth, int bound, int score, int move_from, int move_to);

// The transposition table: one directly indexed slot per key, depth-preferred.
// Allocated once by init_game, zeroed by every setup, written by tt_store and read by
// tt_probe (both called from the full-width search only).
#pragma once

#include <cstdint>

#include "position/keys.h"
#include "position/movegen.h"
#include "search/ordering.h"

inline constexpr int TT_ENTRIES = 973677;   // not a power of two: indexed by key modulo size
// The size a front end is shown for that table (14.9 MiB), and the one it asks for to
// get it back; any other size in MiB gives as many entries as fit.
inline constexpr int TT_DEFAULT_MB = 15;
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

extern TTEntry* tt;           // tt_entries entries, or null before the first init_game
extern int tt_entries;        // TT_ENTRIES unless a front end asked for another size
extern int tt_probes, tt_hits, tt_stores;  // tt_stores counts from program start

bool tt_allocate();  // first call allocates; false when memory is short
void tt_clear();
void tt_free();
// A new, empty table of that many MiB; false (the old table kept) when memory is short.
bool tt_resize_mb(int mb);
// Permille of a sample of entries in use, as UCI front ends show it.
int tt_hashfull();

// The default entry count is fixed at build time; dividing by the constant lets the
// compiler replace the 64-bit division of every probe and store by a multiplication.
inline std::uint32_t tt_index(std::uint64_t key) {
    if (tt_entries == TT_ENTRIES) [[likely]]
        return static_cast<std::uint32_t>(key % static_cast<std::uint64_t>(TT_ENTRIES));
    return static_cast<std::uint32_t>(key % static_cast<std::uint64_t>(tt_entries));
}

// Probe at the current key and ply. Sets hash_move; returns the bound kind usable at
// `depth` (BOUND_NONE otherwise) and the ply-adjusted score in *score. Inline: every
// full-width node probes, and the score then stays in a register.
inline int tt_probe(int depth, int* score) {
    ++tt_probes;
    const TTEntry& e = tt[tt_index(hash_key)];
    if (e.key_lo != key_low(hash_key) || e.key_hi != key_high(hash_key)) {
        hash_move = {0, 0};
        *score = 0;
        return BOUND_NONE;
    }
    ++tt_hits;
    // The move is useful for ordering even when the entry is too shallow to trust.
    hash_move = {e.move_from, e.move_to};
    if (e.depth < depth) {
        *score = 0;
        return BOUND_NONE;
    }
    // Exact mates are stored as distances from the stored node; turn them back into
    // distances from the root at this node's height.
    int s = e.score;
    if (s > MATE_THRESHOLD) s -= ply;
    else if (s < -MATE_THRESHOLD) s += ply;
    *score = s;
    return e.bound;  // two bits: none, upper, lower or exact
}

// Depth-preferred store of the node's result at the current key and ply.
void tt_store(int depth, int bound, int score, int move_from, int move_to);

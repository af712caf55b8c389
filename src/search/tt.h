// The transposition table: one directly indexed slot per key, depth-preferred.
// Allocated once by init_game, zeroed by every setup, written by tt_store and read by
// tt_probe (both called from the full-width search only).
#pragma once

#include <atomic>
#include <cstdint>

#include "position/keys.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "search/search.h"

inline constexpr int TT_ENTRIES = 973677;   // not a power of two: indexed by key modulo size
// The size a front end is shown for that table (14.9 MiB), and the one it asks for to
// get it back; any other size in MiB gives as many entries as fit.
inline constexpr int TT_DEFAULT_MB = 15;
inline constexpr int BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3;
inline constexpr int BOUND_CLAMP = 31744;   // largest magnitude a stored bound may carry

// Sixteen bytes, so an entry never straddles two cache lines. Every search thread reads
// and writes the table at once, so an entry is two words that are only ever loaded and
// stored whole as relaxed atomics: the packed fields, and the key xor'ed with them. An
// entry torn between two writers then fails the key check, like any other position's.
struct TTEntry {
    std::uint64_t check;  // position key ^ data
    std::uint64_t data;   // depth (24 bits), search generation (8), score (16), bound (2), move from (7), move to (7)
};
static_assert(sizeof(TTEntry) == 16);

// The fields of an entry, unpacked.
struct TTFields {
    std::uint64_t key;
    int depth;
    int score;  // stored scores stay within ±(MATE_SCORE + PLY_CAPACITY)
    int bound;
    int move_from, move_to;
};

// The search that wrote an entry, counted only while several threads search (one
// thread stays at 0): a threaded search fills the table many times faster, and the
// deep entries of earlier searches would keep the threads from sharing their results.
// Written between searches by tt_new_search.
extern std::uint8_t tt_generation;
void tt_new_search();

inline std::uint64_t tt_pack(int depth, int score, int bound, int move_from, int move_to) {
    return (static_cast<std::uint32_t>(depth) & 0xFFFFFFu) | static_cast<std::uint64_t>(tt_generation) << 24 |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(score)) << 32 |
           static_cast<std::uint64_t>(bound & 3) << 48 | static_cast<std::uint64_t>(move_from & 127) << 50 |
           static_cast<std::uint64_t>(move_to & 127) << 57;
}
inline int tt_depth(std::uint64_t data) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(data) << 8) >> 8; }
inline int tt_entry_generation(std::uint64_t data) { return static_cast<int>(data >> 24) & 0xFF; }
inline int tt_score(std::uint64_t data) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(data >> 32)); }
inline int tt_bound(std::uint64_t data) { return static_cast<int>(data >> 48) & 3; }
inline int tt_move_from(std::uint64_t data) { return static_cast<int>(data >> 50) & 127; }
inline int tt_move_to(std::uint64_t data) { return static_cast<int>(data >> 57); }

// A library without std::atomic_ref (the WebAssembly toolchain's) gets the same relaxed
// 64-bit accesses from the compiler's atomic built-ins, which atomic_ref itself wraps.
#if defined(__cpp_lib_atomic_ref)
inline std::uint64_t tt_load(std::uint64_t& word) {
    return std::atomic_ref<std::uint64_t>(word).load(std::memory_order_relaxed);
}
inline void tt_save(std::uint64_t& word, std::uint64_t value) {
    std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}
#else
inline std::uint64_t tt_load(std::uint64_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void tt_save(std::uint64_t& word, std::uint64_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }
#endif

// For inspection and tests: the entry's fields, and an entry written from fields.
TTFields tt_read(TTEntry& e);
void tt_write(TTEntry& e, const TTFields& f);

extern TTEntry* tt;           // tt_entries entries, or null before the first init_game
extern int tt_entries;        // TT_ENTRIES unless a front end asked for another size

bool tt_allocate();  // first call allocates; false when memory is short
void tt_clear();
void tt_free();
// A new, empty table of that many MiB, its memory backed before it returns; false (the
// old table kept) when memory is short.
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
    ++search_thread.tt_probes;
    TTEntry& e = tt[tt_index(pos.hash_key)];
    const std::uint64_t data = tt_load(e.data);
    if ((tt_load(e.check) ^ data) != pos.hash_key) {
        ordering.hash_move = {0, 0};
        *score = 0;
        return BOUND_NONE;
    }
    ++search_thread.tt_hits;
    // The move is useful for ordering even when the entry is too shallow to trust.
    ordering.hash_move = {tt_move_from(data), tt_move_to(data)};
    if (tt_depth(data) < depth) {
        *score = 0;
        return BOUND_NONE;
    }
    // Exact mates are stored as distances from the stored node; turn them back into
    // distances from the root at this node's height.
    int s = tt_score(data);
    if (s > MATE_THRESHOLD) s -= tree.ply;
    else if (s < -MATE_THRESHOLD) s += tree.ply;
    *score = s;
    return tt_bound(data);  // none, upper, lower or exact
}

// Depth-preferred store of the node's result at the current key and ply.
void tt_store(int depth, int bound, int score, int move_from, int move_to);

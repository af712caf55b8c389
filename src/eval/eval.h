// Static evaluation in centipawns from the side to move's point of view, with a lazy
// exit on material and a cache of full results.
#pragma once

#include <cstdint>

inline constexpr int EVAL_CACHE_ENTRIES = 262144;
inline constexpr int EVAL_CACHE_EMPTY = -32000;  // no evaluation ever returns it

// One word per entry, so the whole cache is 2 MiB: a single huge page, and half the
// lines a search walks through at random. The slot already fixes the key's low
// EVAL_CACHE_INDEX_BITS bits; the word keeps the other 46, a side code (1 White,
// 3 Black, never 0, so a zeroed word matches nothing) and the score in its low 16 bits.
// Every evaluation lies far inside 16 bits: the search reads anything past
// MATE_THRESHOLD as a mate.
inline constexpr int EVAL_CACHE_INDEX_BITS = 18;
static_assert(EVAL_CACHE_ENTRIES == 1 << EVAL_CACHE_INDEX_BITS);
struct EvalCacheEntry {
    std::uint64_t word;
};
static_assert(sizeof(EvalCacheEntry) == 8);

// The part of an entry that must match: the key above the index bits and the side.
inline std::uint64_t eval_cache_tag(std::uint64_t key, int side) {
    return (key >> EVAL_CACHE_INDEX_BITS) << 2 | (static_cast<unsigned>(side) & 3u);
}
inline EvalCacheEntry eval_cache_entry(std::uint64_t key, int side, int score) {
    return {eval_cache_tag(key, side) << 16 | static_cast<std::uint16_t>(score)};
}
inline bool eval_cache_matches(EvalCacheEntry e, std::uint64_t key, int side) {
    return e.word >> 16 == eval_cache_tag(key, side);
}
inline int eval_cache_score(EvalCacheEntry e) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(e.word)); }

// The cache of the calling search thread: the main thread's is allocated once by
// init_game and zeroed by every setup; a helper thread's is its own block. Written by
// evaluate and the special endgame routines.
extern thread_local constinit EvalCacheEntry* eval_cache;

// Counted by evaluate, zeroed and printed by the search driver: evaluations that took
// the lazy exit and those that did not.
struct EvalCounters {
    long short_evals = 0, full_evals = 0;
};
extern thread_local constinit EvalCounters eval_counts;

int evaluate(int alpha, int beta);

bool eval_cache_allocate();  // first call allocates; false when memory is short
void eval_cache_clear();
// Counts eval_cache_clear calls (main thread only, between searches): a helper's cache
// cleared at an older count holds entries from before a setup.
extern unsigned eval_cache_clears;
void eval_cache_free();
void eval_cache_store(int score, int side_to_move);

// The entry a position key indexes. The table size is a power of two, so masking the
// key's low word gives the key modulo the size.
inline EvalCacheEntry& eval_cache_slot(std::uint64_t key) {
    return eval_cache[static_cast<std::uint32_t>(key) & static_cast<std::uint32_t>(EVAL_CACHE_ENTRIES - 1)];
}

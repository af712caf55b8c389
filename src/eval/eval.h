// Static evaluation in centipawns from the side to move's point of view, with a lazy
// exit on material and a cache of full results.
#pragma once

#include <cstdint>

inline constexpr int EVAL_CACHE_ENTRIES = 262144;
inline constexpr int EVAL_CACHE_EMPTY = -32000;  // no evaluation ever returns it

struct EvalCacheEntry {
    std::uint32_t key_lo;
    std::uint32_t key_hi;
    int score;
    int side;
};
static_assert(sizeof(EvalCacheEntry) == 16);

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

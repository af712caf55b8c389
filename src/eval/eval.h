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

// The cache: allocated once by init_game, zeroed by every setup, written by evaluate
// and the special endgame routines.
extern EvalCacheEntry* eval_cache;
extern int eval_cache_entries;

// Counted by evaluate, zeroed and printed by the search driver.
extern long short_evals, full_evals;

int evaluate(int alpha, int beta);

bool eval_cache_allocate();  // first call allocates; false when memory is short
void eval_cache_clear();
void eval_cache_free();
void eval_cache_store(int score, int side_to_move);

// The entry a position key indexes. The table size is a power of two, so masking the
// key's low word gives the key modulo the size.
inline EvalCacheEntry& eval_cache_slot(std::uint64_t key) {
    return eval_cache[static_cast<std::uint32_t>(key) & static_cast<std::uint32_t>(EVAL_CACHE_ENTRIES - 1)];
}

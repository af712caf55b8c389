#include <cstring>

#include "eval/eval.h"
#include "position/keys.h"
#include "position/table_memory.h"

thread_local constinit EvalCacheEntry* eval_cache = nullptr;

bool eval_cache_allocate() {
    // As with the transposition table, a fresh block comes zeroed.
    if (eval_cache == nullptr) {
        eval_cache = static_cast<EvalCacheEntry*>(table_allocate(EVAL_CACHE_ENTRIES * sizeof(EvalCacheEntry)));
        return eval_cache != nullptr;
    }
    eval_cache_clear();
    return true;
}

unsigned eval_cache_clears = 0;

void eval_cache_clear() {
    ++eval_cache_clears;
    if (eval_cache != nullptr)
        std::memset(eval_cache, 0, sizeof(EvalCacheEntry) * std::size_t{EVAL_CACHE_ENTRIES});
}

void eval_cache_free() {
    table_release(eval_cache, EVAL_CACHE_ENTRIES * sizeof(EvalCacheEntry));
    // Null makes a later allocate take a new block instead of clearing the released one.
    eval_cache = nullptr;
}

void eval_cache_store(int score, int side_to_move) {
    EvalCacheEntry& e = eval_cache_slot(pos.hash_key);
    e = eval_cache_entry(pos.hash_key, side_to_move, score);
}

#include "search/tt.h"

#include <cstring>

#include "position/keys.h"
#include "position/table_memory.h"
#include "position/movegen.h"
#include "search/ordering.h"

TTEntry* tt = nullptr;
int tt_entries = TT_ENTRIES;
int tt_probes, tt_hits, tt_stores;

bool tt_allocate() {
    tt_entries = TT_ENTRIES;
    // A fresh block comes zeroed (the system maps zero pages on first touch), so only
    // a block that has been used needs clearing.
    if (tt == nullptr) {
        tt = static_cast<TTEntry*>(table_allocate(TT_ENTRIES * sizeof(TTEntry)));
        return tt != nullptr;
    }
    tt_clear();
    return true;
}

void tt_clear() {
    if (tt != nullptr) std::memset(tt, 0, sizeof(TTEntry) * static_cast<std::size_t>(tt_entries));
}

void tt_free() {
    table_release(tt, TT_ENTRIES * sizeof(TTEntry));
    tt = nullptr;
}

void tt_store(int depth, int bound, int score, int move_from, int move_to) {
    TTEntry& e = tt[tt_index(hash_key)];
    if (depth < e.depth) return;
    // Bounds never carry a mate distance: clamped, they still bound the true score
    // and need no conversion when read at another height.
    if (bound == BOUND_LOWER) {
        if (score > BOUND_CLAMP) score = BOUND_CLAMP;
    } else if (bound == BOUND_UPPER) {
        if (score < -BOUND_CLAMP) score = -BOUND_CLAMP;
    } else if (score > MATE_THRESHOLD) {
        score += ply;
    } else if (score < -MATE_THRESHOLD) {
        score -= ply;
    }
    e.key_lo = key_low(hash_key);
    e.key_hi = key_high(hash_key);
    e.depth = depth;
    e.score = static_cast<std::int16_t>(score);
    e.bound = static_cast<std::uint16_t>(bound) & 3u;
    e.move_from = static_cast<std::uint16_t>(move_from) & 127u;
    e.move_to = static_cast<std::uint16_t>(move_to) & 127u;
    ++tt_stores;
}

#include "search/tt.h"

#include <cstring>

#include "position/keys.h"
#include "position/table_memory.h"
#include "position/movegen.h"
#include "search/ordering.h"

TTEntry* tt = nullptr;
int tt_entries = TT_ENTRIES;
thread_local constinit int tt_probes, tt_hits, tt_stores;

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
    if (depth < tt_depth(tt_load(e.data))) return;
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
    const std::uint64_t data = tt_pack(depth, score, bound, move_from, move_to);
    tt_save(e.data, data);
    tt_save(e.check, hash_key ^ data);
    ++tt_stores;
}

TTFields tt_read(TTEntry& e) {
    const std::uint64_t data = tt_load(e.data);
    return {tt_load(e.check) ^ data, tt_depth(data), tt_score(data), tt_bound(data), tt_move_from(data),
            tt_move_to(data)};
}

void tt_write(TTEntry& e, const TTFields& f) {
    const std::uint64_t data = tt_pack(f.depth, f.score, f.bound, f.move_from, f.move_to);
    tt_save(e.data, data);
    tt_save(e.check, f.key ^ data);
}

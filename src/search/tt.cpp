#include "search/tt.h"

#include <cstring>

#include "position/keys.h"
#include "position/table_memory.h"
#include "position/movegen.h"
#include "search/ordering.h"

TTEntry* tt = nullptr;
int tt_entries = TT_ENTRIES;
int tt_probes, tt_hits, tt_stores;

namespace {
std::size_t table_bytes(int entries) { return static_cast<std::size_t>(entries) * sizeof(TTEntry); }
constexpr int SAMPLE_ENTRIES = 1000;
}  // namespace

bool tt_allocate() {
    // A fresh block comes zeroed (the system maps zero pages on first touch), so only
    // a block that has been used needs clearing.
    if (tt == nullptr) {
        tt = static_cast<TTEntry*>(table_allocate(table_bytes(tt_entries)));
        return tt != nullptr;
    }
    tt_clear();
    return true;
}

bool tt_resize_mb(int mb) {
    const long long bytes = static_cast<long long>(mb) << 20;
    const int entries = mb == TT_DEFAULT_MB ? TT_ENTRIES : static_cast<int>(bytes / static_cast<long long>(sizeof(TTEntry)));
    if (entries < 1) return false;
    auto* fresh = static_cast<TTEntry*>(table_allocate(table_bytes(entries)));
    if (fresh == nullptr) return false;
    if (tt != nullptr) table_release(tt, table_bytes(tt_entries));
    tt = fresh;
    tt_entries = entries;
    return true;
}

int tt_hashfull() {
    if (tt == nullptr) return 0;
    const int sample = tt_entries < SAMPLE_ENTRIES ? tt_entries : SAMPLE_ENTRIES;
    int used = 0;
    for (int i = 0; i < sample; ++i)
        if (tt[i].key_lo != 0 || tt[i].key_hi != 0 || tt[i].depth != 0) ++used;
    return used * 1000 / sample;
}

void tt_clear() {
    if (tt != nullptr) std::memset(tt, 0, sizeof(TTEntry) * static_cast<std::size_t>(tt_entries));
}

void tt_free() {
    table_release(tt, table_bytes(tt_entries));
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

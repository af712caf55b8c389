#include "search/tt.h"

#include "position/keys.h"
#include "position/table_memory.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "search/search.h"

TTEntry* tt = nullptr;
int tt_entries = TT_ENTRIES;

namespace {
std::size_t table_bytes(int entries) { return static_cast<std::size_t>(entries) * sizeof(TTEntry); }
constexpr int SAMPLE_ENTRIES = 1000;
}  // namespace

bool tt_allocate() {
    // A fresh block comes zeroed, so only a block that has been used needs clearing.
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
    // The same size again is only a new, empty table: clearing the block in use is
    // quicker than backing another one and needs no second table's memory meanwhile.
    if (tt != nullptr && entries == tt_entries) {
        tt_clear();
        return true;
    }
    auto* fresh = static_cast<TTEntry*>(table_allocate(table_bytes(entries)));
    if (fresh == nullptr) return false;
    if (tt != nullptr) table_release(tt, table_bytes(tt_entries));
    tt = fresh;
    tt_entries = entries;
    return true;
}

std::uint8_t tt_generation = 0;

void tt_new_search() { tt_generation = static_cast<std::uint8_t>(tt_generation == 255 ? 1 : tt_generation + 1); }

int tt_hashfull() {
    if (tt == nullptr) return 0;
    const int sample = tt_entries < SAMPLE_ENTRIES ? tt_entries : SAMPLE_ENTRIES;
    int used = 0;
    for (int i = 0; i < sample; ++i)
        if (tt_load(tt[i].check) != 0 || tt_load(tt[i].data) != 0) ++used;
    return used * 1000 / sample;
}

void tt_clear() {
    table_zero(tt, table_bytes(tt_entries));
}

void tt_free() {
    table_release(tt, table_bytes(tt_entries));
    tt = nullptr;
}

void tt_store(int depth, int bound, int score, int move_from, int move_to) {
    TTEntry& e = tt[tt_index(pos.hash_key)];
    // Depth-preferred, but an entry of an earlier search gives way (with one thread every
    // entry is of generation 0, so depth alone decides).
    const std::uint64_t old = tt_load(e.data);
    if (depth < tt_depth(old) && tt_entry_generation(old) == tt_generation) return;
    // Bounds never carry a mate distance: clamped, they still bound the true score
    // and need no conversion when read at another height.
    if (bound == BOUND_LOWER) {
        if (score > BOUND_CLAMP) score = BOUND_CLAMP;
    } else if (bound == BOUND_UPPER) {
        if (score < -BOUND_CLAMP) score = -BOUND_CLAMP;
    } else if (score > MATE_THRESHOLD) {
        score += tree.ply;
    } else if (score < -MATE_THRESHOLD) {
        score -= tree.ply;
    }
    const std::uint64_t data = tt_pack(depth, score, bound, move_from, move_to);
    tt_save(e.data, data);
    tt_save(e.check, pos.hash_key ^ data);
    ++search_thread.tt_stores;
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

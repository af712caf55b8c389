#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <pthread.h>
#include <thread>

#include "eval/eval.h"
#include "eval/pawns.h"
#include "position/movegen.h"
#include "position/board.h"
#include "position/table_memory.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"

int search_threads = 1;
thread_local constinit int helper_slot = 0;
thread_local constinit IterationResult completed_iteration{};

namespace {

// A search thread's stack, its thread_local tables aside (glibc carves those out of
// the same block): deep lines recurse through search and quiesce 128 plies at most.
constexpr std::size_t SEARCH_THREAD_STACK_BYTES = std::size_t{16} << 20;

constexpr std::size_t EVAL_CACHE_BYTES = EVAL_CACHE_ENTRIES * sizeof(EvalCacheEntry);
constexpr std::size_t PAWN_CACHE_BYTES = PAWN_CACHE_ENTRIES * sizeof(PawnCacheEntry);

// One helper thread's place. The caches are allocated by the first helper that runs
// in the slot and reused by every later one; they are the slot's for the process.
struct HelperSlot {
    pthread_t thread{};
    bool running = false;  // started and not yet joined (written by the thread running think)
    EvalCacheEntry* eval_cache = nullptr;
    PawnCacheEntry* pawn_cache = nullptr;
    unsigned cache_clears = 0;            // eval_cache_clears when the eval cache was last zeroed
    std::atomic<long long> published{0};  // nodes + qnodes so far, stored at the helper's stop tests
    IterationResult result{};
    SearchCounts counts{};  // handed back when the helper ends
};

HelperSlot slots[MAX_SEARCH_THREADS];
int active_helpers = 0;            // helpers started by the current or last search
std::atomic<bool> helpers_stop{false};
int root_legal_moves = 0;
std::unique_ptr<Position> root_copy;  // the searching thread's position, for its helpers
long long helper_tt_stores = 0;    // the joined helpers' stores, from program start

// Releases the slots' caches at exit; every helper has been joined by then.
struct SlotCaches {
    ~SlotCaches() {
        for (HelperSlot& s : slots) {
            if (s.eval_cache != nullptr) table_release(s.eval_cache, EVAL_CACHE_BYTES);
            if (s.pawn_cache != nullptr) table_release(s.pawn_cache, PAWN_CACHE_BYTES);
        }
    }
} slot_caches;

bool start_thread(pthread_t* thread, void* (*body)(void*), void* arg) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, SEARCH_THREAD_STACK_BYTES);
    const bool started = pthread_create(thread, &attr, body, arg) == 0;
    pthread_attr_destroy(&attr);
    return started;
}

bool give_caches(HelperSlot& s) {
    if (s.eval_cache == nullptr) {
        s.eval_cache = static_cast<EvalCacheEntry*>(table_allocate(EVAL_CACHE_BYTES));
        s.cache_clears = eval_cache_clears;  // a fresh block is zeroed already
    }
    if (s.pawn_cache == nullptr) s.pawn_cache = static_cast<PawnCacheEntry*>(table_allocate(PAWN_CACHE_BYTES));
    if (s.eval_cache == nullptr || s.pawn_cache == nullptr) return false;
    // Entries from before a setup are not wrong for their keys, but a cleared table
    // must not hand them out: the main thread's would not.
    if (s.cache_clears != eval_cache_clears) {
        std::memset(s.eval_cache, 0, EVAL_CACHE_BYTES);
        s.cache_clears = eval_cache_clears;
    }
    eval_cache = s.eval_cache;
    pawn_cache = s.pawn_cache;
    return true;
}

// Helper k (from 1) skips depth d when ((d + phase) / size) is odd, with size and phase
// from these rows; the pattern repeats every 20 helpers.
constexpr int SKIP_PATTERNS = 20;
constexpr int skip_size[SKIP_PATTERNS] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int skip_phase[SKIP_PATTERNS] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// The calling thread's own statistics.
SearchCounts own_counts() {
    const SearchThread& t = search_thread;
    return {t.nodes, t.qnodes, t.null_tries, t.null_cutoffs, t.tt_probes, t.tt_hits, t.tt_stores,
            eval_counts.short_evals, eval_counts.full_evals};
}

void* helper_main(void* arg) {
    helper_slot = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
    HelperSlot& s = slots[helper_slot];
    if (!give_caches(s)) return nullptr;
    set_root_position(*root_copy);
    clear_ordering();
    gen_moves();
    keep_allowed_root_moves();
    // Odd helpers start one ply ahead of the main thread, so that the threads' trees
    // differ from the first iteration on instead of all repeating the same one.
    const int first_depth = 1 + helper_slot % 2;  // odd helpers begin a ply ahead
    search_thread.iteration_depth = first_depth;
    iterate(root_legal_moves, first_depth);
    s.result = completed_iteration;
    s.counts = own_counts();
    s.published.store(static_cast<long long>(search_thread.nodes) + search_thread.qnodes, std::memory_order_relaxed);
    return nullptr;
}

}  // namespace

int max_search_threads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;  // the browser's single-threaded build can start no helper
#endif
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(std::min(hardware, unsigned{MAX_SEARCH_THREADS})), 1, MAX_SEARCH_THREADS);
}

int set_search_threads(long count) {
    search_threads = static_cast<int>(std::clamp(count, 1L, static_cast<long>(max_search_threads())));
    return search_threads;
}

void note_iteration(const MoveFields& head, const SearchLine& line) { completed_iteration = {head, line}; }

void start_helpers(int legal_root_moves) {
    completed_iteration = {};
    active_helpers = 0;
    if (search_threads <= 1) return;
    if (!root_copy) root_copy = std::make_unique<Position>();
    *root_copy = pos;
    root_legal_moves = legal_root_moves;
    helpers_stop.store(false, std::memory_order_relaxed);
    for (int i = 1; i < search_threads; ++i) {
        HelperSlot& s = slots[i];
        s.result = {};
        s.counts = {};
        s.published.store(0, std::memory_order_relaxed);
        // A helper that cannot start leaves the search to the threads that did.
        s.running = start_thread(&s.thread, helper_main, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        active_helpers = i;
    }
}

void stop_helpers() {
    helpers_stop.store(true, std::memory_order_relaxed);
    for (int i = 1; i <= active_helpers; ++i) {
        HelperSlot& s = slots[i];
        if (!s.running) continue;
        pthread_join(s.thread, nullptr);
        s.running = false;
        helper_tt_stores += s.counts.tt_stores;
    }
}

const IterationResult* deeper_helper_result(int depth) {
    const IterationResult* best = nullptr;
    for (int i = 1; i <= active_helpers; ++i) {
        const IterationResult& r = slots[i].result;
        if (r.line.depth > depth && (best == nullptr || r.line.depth > best->line.depth)) best = &r;
    }
    return best;
}

long long search_nodes_total() {
    long long total = static_cast<long long>(search_thread.nodes) + search_thread.qnodes;
    for (int i = 1; i <= active_helpers; ++i) total += slots[i].published.load(std::memory_order_relaxed);
    return total;
}

SearchCounts search_counts_total() {
    SearchCounts c = own_counts();
    c.tt_stores += helper_tt_stores;
    for (int i = 1; i <= active_helpers; ++i) {
        const SearchCounts& h = slots[i].counts;
        c.nodes += h.nodes;
        c.qnodes += h.qnodes;
        c.null_tries += h.null_tries;
        c.null_cutoffs += h.null_cutoffs;
        c.tt_probes += h.tt_probes;
        c.tt_hits += h.tt_hits;
        c.short_evals += h.short_evals;
        c.full_evals += h.full_evals;
    }
    return c;
}

bool helper_stop_test() {
    slots[helper_slot].published.store(static_cast<long long>(search_thread.nodes) + search_thread.qnodes,
                                       std::memory_order_relaxed);
    if (!helpers_stop.load(std::memory_order_relaxed)) return false;
    search_thread.abort = 1;
    return true;
}

bool helper_skips_depth(int depth) {
    const int k = (helper_slot - 1) % SKIP_PATTERNS;
    return ((depth + skip_phase[k]) / skip_size[k]) % 2 == 1;
}

// The parallel search: helper threads that search the same root beside the thread that
// runs think, each with its own position, move stack, ordering tables, counters and
// evaluation caches (all thread_local), sharing only the transposition table. The
// thread that runs think alone polls the clock and input, prints and decides.
#pragma once

#include "position/types.h"
#include "search/think.h"

inline constexpr int MAX_SEARCH_THREADS = 64;

// Threads per search, 1 to max_search_threads(); written only between searches, by
// set_search_threads (the command line's --threads, a front end's option).
extern int search_threads;
int max_search_threads();  // the hardware threads, at most MAX_SEARCH_THREADS, at least 1
// Out-of-range counts are clamped into 1..max_search_threads(); returns the count set.
int set_search_threads(long count);

// 0 on every thread that runs think; 1 .. search_threads - 1 on the helpers. Set by
// the helper threads themselves.
extern thread_local constinit int helper_slot;

// What a thread's search finished: the move at the head of its root list after its
// deepest completed iteration, and that iteration's depth (0: none), score and line.
// Written by note_iteration.
struct IterationResult {
    MoveFields move;
    SearchLine line;
};
extern thread_local constinit IterationResult completed_iteration;
void note_iteration(const MoveFields& head, const SearchLine& line);
// Whether this helper leaves out iteration `depth`: the helpers follow different
// patterns of skipped depths, so that at any time they spread over the next few depths
// instead of repeating the main thread's tree.
bool helper_skips_depth(int depth);

// think's hooks. start_helpers (after the counters are zeroed, before the first
// iteration) copies this thread's position to search_threads - 1 helpers and starts
// them; stop_helpers (after the last iteration) stops and joins them and adds their
// counters into this thread's. Both do nothing with one thread.
void start_helpers(int legal_root_moves);
void stop_helpers();
// The result of the helper that completed the deepest iteration, when that is deeper
// than `depth`; otherwise null. Valid after stop_helpers until the next search.
const IterationResult* deeper_helper_result(int depth);

// Search counters summed over this thread and its running or joined helpers.
long long search_nodes_total();  // nodes + qnodes, for the lines printed during a search
// All the statistics, summed once the helpers are joined; tt_stores from program start.
struct SearchCounts {
    long long nodes, qnodes, null_tries, null_cutoffs, tt_probes, tt_hits, tt_stores, short_evals, full_evals;
};
SearchCounts search_counts_total();

// The stop test of a helper: publishes its node count and fires once told to stop.
bool helper_stop_test();

// The resources a front end may ask for, held within the same limits whichever protocol
// asks: the size of the transposition table (UCI's Hash, xboard's memory) and the search
// threads (UCI's Threads, xboard's cores).
#pragma once

#include <algorithm>

#include "search/threads.h"

inline constexpr int MIN_HASH_MB = 1;
// A 32-bit process has no room for more than a gigabyte of table beside the rest.
inline constexpr int MAX_HASH_MB = sizeof(void*) == 4 ? 1024 : 8192;

// A table size asked for in MiB, held within what the engine offers.
inline int held_hash_mb(long long mb) { return static_cast<int>(std::clamp<long long>(mb, MIN_HASH_MB, MAX_HASH_MB)); }

// A thread count asked for, held within 1 .. max_search_threads().
inline int held_thread_count(long long count) {
    return static_cast<int>(std::clamp<long long>(count, 1, max_search_threads()));
}

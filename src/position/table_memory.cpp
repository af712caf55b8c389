#include "position/table_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t PAGE = 4096;
// A block is split into shares of at least this size, one thread each: the tables of
// the default sizes are touched by the calling thread alone, only large ones spread.
constexpr std::size_t SHARE_MIN_BYTES = std::size_t{64} << 20;
// At most this many threads touch or zero one block. On the machines measured, the
// first touch of a 2 GB block took 6.5 s with one thread, 2.0 s with four, 1.0 s with
// eight, 0.62 s with fifteen (and 30 to 75 ms when the memory had just been in use).
constexpr unsigned TABLE_THREADS_CAPACITY = 16;

// Runs work(begin, end) over the block's bytes, in page-aligned shares on several
// threads when the block is large enough. A thread that cannot be started leaves its
// share to the calling thread.
template <typename Work>
void over_shares(unsigned char* block, std::size_t bytes, Work work) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t by_size = std::max<std::size_t>(1, bytes / SHARE_MIN_BYTES);
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>({hardware, TABLE_THREADS_CAPACITY, by_size}));
    const std::size_t share = (bytes / count + PAGE - 1) / PAGE * PAGE;
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < count; ++i) {
        const std::size_t begin = std::min(bytes, i * share), end = std::min(bytes, begin + share);
        try {
            threads.emplace_back(work, block + begin, block + end);
        } catch (...) {
            work(block + begin, block + end);
        }
    }
    work(block, block + std::min(bytes, share));
    for (std::thread& t : threads) t.join();
}

// One write per page makes the system back it; the kernel hands it out zeroed. The
// last byte too, for a heap block that does not start on a page.
void touch_pages(unsigned char* begin, unsigned char* end) {
    for (volatile unsigned char* p = begin; p < end; p += PAGE) *p = 0;
    if (end > begin) *static_cast<volatile unsigned char*>(end - 1) = 0;
}

void zero_bytes(unsigned char* begin, unsigned char* end) { std::memset(begin, 0, static_cast<std::size_t>(end - begin)); }

// The memory the system can give without swapping, in bytes (Linux's own estimate);
// the largest size_t when it cannot tell. A block beyond it would not be refused by
// the allocation, whose pages are only promised, but by the system's out-of-memory
// killer while the block is touched.
std::size_t available_bytes() {
    std::size_t available = SIZE_MAX;
    if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                if (kb < SIZE_MAX / 1024) available = static_cast<std::size_t>(kb * 1024);
                break;
            }
        std::fclose(f);
    }
    return available;
}

}  // namespace

// Under AddressSanitizer the tables come from the ordinary heap, so that a stray index
// is still caught at the block's edge.
// So do they in WebAssembly, whose one linear memory has no pages to map: emscripten's
// mmap is malloc underneath, and its threaded build never returned from the mapping and
// trimming below.
#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
#define TOLVERA_HEAP_TABLES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVERA_HEAP_TABLES 1
#endif
#endif

#ifdef TOLVERA_HEAP_TABLES

void* table_allocate(std::size_t bytes) {
    if (bytes > available_bytes()) return nullptr;
    auto* block = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (block != nullptr) over_shares(block, bytes, touch_pages);
    return block;
}

void table_release(void* block, std::size_t) { std::free(block); }

#else

#include <sys/mman.h>

namespace {
// Huge pages are 2 MB on the machines this runs on; the block is placed on such a
// boundary inside a mapping one huge page longer.
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
}  // namespace

void* table_allocate(std::size_t bytes) {
    if (bytes > available_bytes()) return nullptr;
    const std::size_t mapped = bytes + HUGE_PAGE;
    void* map = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    // Give back the unused head and tail so only the block itself stays mapped.
    if (aligned > start) munmap(map, aligned - start);
    const std::uintptr_t end = start + mapped;
    const std::uintptr_t tail = (aligned + bytes + PAGE - 1) & ~(PAGE - 1);
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without it the table works the same
#endif
    over_shares(static_cast<unsigned char*>(block), bytes, touch_pages);
    return block;
}

void table_release(void* block, std::size_t bytes) {
    if (block != nullptr) munmap(block, bytes);
}

#endif

void table_zero(void* block, std::size_t bytes) {
    if (block != nullptr) over_shares(static_cast<unsigned char*>(block), bytes, zero_bytes);
}

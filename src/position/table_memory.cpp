#include "position/table_memory.h"

#include <cstdint>
#include <cstdlib>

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

void* table_allocate(std::size_t bytes) { return std::calloc(bytes, 1); }

void table_release(void* block, std::size_t) { std::free(block); }

#else

#include <sys/mman.h>

namespace {
// Huge pages are 2 MB on the machines this runs on; the block is placed on such a
// boundary inside a mapping one huge page longer.
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
constexpr std::uintptr_t PAGE = 4096;
}  // namespace

void* table_allocate(std::size_t bytes) {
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
    return block;
}

void table_release(void* block, std::size_t bytes) {
    if (block != nullptr) munmap(block, bytes);
}

#endif

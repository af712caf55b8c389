#include "position/table_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

// Under AddressSanitizer the tables come from the ordinary heap, so that a stray index
// is still caught at the block's edge.
#if defined(__SANITIZE_ADDRESS__)
#define TOLVERA_HEAP_TABLES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVERA_HEAP_TABLES 1
#endif
#endif

namespace {
// Huge pages are 2 MB on the machines this runs on; the block is placed on such a
// boundary inside a mapping one page longer.
constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

std::size_t mapping_size(std::size_t bytes) { return bytes + HUGE_PAGE; }
}  // namespace

void* table_allocate(std::size_t bytes) {
#ifdef TOLVERA_HEAP_TABLES
    return std::calloc(bytes, 1);
#endif
    void* map = mmap(nullptr, mapping_size(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(map);
    const std::uintptr_t aligned = (start + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    // Give back the unused head and tail so only the block itself stays mapped.
    if (aligned > start) munmap(map, aligned - start);
    const std::uintptr_t end = start + mapping_size(bytes);
    const std::uintptr_t block_end = aligned + bytes;
    const std::uintptr_t page = 4096;
    const std::uintptr_t tail = (block_end + page - 1) & ~(page - 1);
    if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without it the table works the same
#endif
    return block;
}

void table_release(void* block, std::size_t bytes) {
#ifdef TOLVERA_HEAP_TABLES
    std::free(block);
    return;
#endif
    if (block != nullptr) munmap(block, bytes);
}

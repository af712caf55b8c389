// The big tables' blocks: zeroed, usable to their last byte, and given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "position/table_memory.h"

namespace {

TEST(TableMemory, BlocksComeZeroedAndWritableToTheLastByte) {
    // The sizes run from 2 bytes to 973677 * 16 = 15578832.
    for (std::size_t bytes : {std::size_t{2}, std::size_t{4096}, std::size_t{262144 * 16}, std::size_t{973677 * 16}}) {
        auto* block = static_cast<unsigned char*>(table_allocate(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        std::size_t nonzero = 0;
        // Sampling each 997th byte keeps the large blocks quick. In the 4096-byte block the last
        // sample is 3988, so byte 4095 is tested separately.
        for (std::size_t i = 0; i < bytes; i += 997) nonzero += block[i] != 0;
        EXPECT_EQ(nonzero + (block[bytes - 1] != 0), 0u) << bytes;
        block[0] = 1;
        block[bytes - 1] = 2;
        EXPECT_EQ(block[0] + block[bytes - 1], 3) << bytes;
        table_release(block, bytes);
    }
    // Releasing a null block must simply return.
    table_release(nullptr, 16);
}

// A block large enough to be split among threads: every page is backed when it is
// handed out, and zeroing reaches every byte whatever share it falls in.
TEST(TableMemory, ALargeBlockIsBackedWhenHandedOutAndZeroedWhole) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (std::size_t{200} << 20) + 3 * page + 5;  // shares that do not divide it
    auto* block = static_cast<unsigned char*>(table_allocate(bytes));
    ASSERT_NE(block, nullptr);
    const auto first = reinterpret_cast<std::uintptr_t>(block) / page * page;
    const std::size_t span = reinterpret_cast<std::uintptr_t>(block) + bytes - first;
    std::vector<unsigned char> resident((span + page - 1) / page);
    ASSERT_EQ(mincore(reinterpret_cast<void*>(first), span, resident.data()), 0);
    EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) == 0; }), 0)
        << "pages not backed";

    constexpr std::size_t STRIDE = 4093;  // prime: lands at every offset within a page
    for (std::size_t i = 0; i < bytes; i += STRIDE) block[i] = 0xA5;
    block[bytes - 1] = 0xA5;
    table_zero(block, bytes);
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < bytes; i += STRIDE) nonzero += block[i] != 0;
    EXPECT_EQ(nonzero + (block[bytes - 1] != 0), 0u);
    table_release(block, bytes);
}

}  // namespace

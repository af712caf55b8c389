// The big tables' blocks: zeroed, usable to their last byte, and given back.
#include <gtest/gtest.h>

#include <cstddef>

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

}  // namespace

// The key tables come from a generator that runs once per process, so the values
// below hold only for the process's first game: this program runs that game alone.
#include <gtest/gtest.h>

#include "position/board.h"
#include "search/game.h"
#include "position/keys.h"

namespace {
std::uint64_t key(std::uint32_t high, std::uint32_t low) { return (std::uint64_t{high} << 32) | low; }
}

TEST(Keys, FirstGameOfTheProcessDrawsTheSeededTables) {
    init_game();
    EXPECT_EQ(piece_keys[0][0], key(0x4890D6A4, 0x039B11BF));  // the generator's first two draws
    EXPECT_EQ(white_to_move_key, key(0x5F82A58C, 0xCEAA4CA9));
    EXPECT_EQ(black_to_move_key, key(0xE3B6AA53, 0x164287F2));
    EXPECT_EQ(pos.hash_key, key(0x6D194386, 0xB9414C24));

    // A new game continues the generator: new tables, a new key for the same position.
    const std::uint64_t first = pos.hash_key;
    init_game();
    EXPECT_NE(pos.hash_key, first);
    const std::uint64_t second = pos.hash_key;
    compute_key();
    EXPECT_EQ(pos.hash_key, second);
}

// The transposition table's store and probe rules: depth preference, mate distances
// relative to the stored node, clamped bounds, and the hash move it hands out.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "position/keys.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "search/tt.h"
#include "support/position_check.h"

namespace {

constexpr std::uint64_t KEY = 0x0123456789ABCDEFULL;

class TranspositionTable : public ::testing::Test {
protected:
    void SetUp() override {
        setup("8/8/8/8/8/8/8/K6k w - - 0 1");
        pos.hash_key = KEY;
        tree.ply = 0;
    }
    TTFields slot(std::uint64_t key) { return tt_read(tt[tt_index(key)]); }
};

TEST_F(TranspositionTable, MateScoresTravelAsDistancesFromTheStoredNode) {
    struct Case {
        int bound, score, store_ply, stored, probe_ply, read;
    };
    const Case cases[] = {
        {BOUND_EXACT, 31990, 3, 31993, 5, 31988},     // mate for the side to move
        {BOUND_EXACT, -31990, 3, -31993, 5, -31988},  // mate against it
        {BOUND_EXACT, 250, 3, 250, 5, 250},           // ordinary scores are not moved
        {BOUND_LOWER, 31990, 3, 31744, 7, 31744},     // bounds are clamped, never converted
        {BOUND_UPPER, -31990, 3, -31744, 7, -31744},
        {BOUND_LOWER, -31990, 3, -31990, 7, -31983},  // an unclamped side is still a mate score
    };
    for (const Case& c : cases) {
        tt_clear();
        tree.ply = c.store_ply;
        tt_store(4, c.bound, c.score, 35, 55);
        EXPECT_EQ(slot(KEY).score, c.stored) << c.score;
        tree.ply = c.probe_ply;
        int s = 0;
        EXPECT_EQ(tt_probe(4, &s), c.bound) << c.score;
        EXPECT_EQ(s, c.read) << c.score;
    }
}

TEST_F(TranspositionTable, DeeperEntriesSurviveShallowerStoresOfAnyPosition) {
    const std::uint64_t other = KEY + static_cast<std::uint64_t>(TT_ENTRIES);  // same slot
    ASSERT_EQ(tt_index(other), tt_index(KEY));
    tt_store(5, BOUND_EXACT, 10, 35, 55);
    const int stores = search_thread.tt_stores;

    pos.hash_key = other;
    tt_store(3, BOUND_LOWER, 20, 36, 56);
    EXPECT_EQ(search_thread.tt_stores, stores);
    EXPECT_EQ(slot(KEY).key, KEY);
    EXPECT_EQ(slot(KEY).score, 10);

    tt_store(5, BOUND_LOWER, 20, 36, 56);  // equal depth replaces
    EXPECT_EQ(search_thread.tt_stores, stores + 1);
    const TTFields e = slot(other);
    EXPECT_EQ(e.key, other);
    EXPECT_EQ(int{e.bound}, BOUND_LOWER);
    EXPECT_EQ(e.depth, 5);
    EXPECT_EQ(int{e.move_from}, 36);
    EXPECT_EQ(int{e.move_to}, 56);
}

// Under several threads each search has its generation: a deeper entry of an earlier
// search gives way, one of the same search does not; negative depths survive packing.
TEST_F(TranspositionTable, EntriesOfAnEarlierThreadedSearchGiveWay) {
    const std::uint64_t other = KEY + static_cast<std::uint64_t>(TT_ENTRIES);  // same slot
    const std::uint8_t saved = tt_generation;
    tt_new_search();
    tt_store(9, BOUND_EXACT, 10, 35, 55);
    pos.hash_key = other;
    tt_store(2, BOUND_LOWER, 20, 36, 56);
    EXPECT_EQ(slot(KEY).key, KEY) << "same search: depth decides";
    tt_new_search();
    tt_store(2, BOUND_LOWER, 20, 36, 56);
    EXPECT_EQ(slot(other).key, other) << "an earlier search's entry gives way";
    EXPECT_EQ(slot(other).depth, 2);
    tt_store(-1, BOUND_UPPER, -5, 0, 0);  // in-check nodes below the horizon store depth 0 or less
    EXPECT_EQ(slot(other).depth, 2) << "and a shallower store of this search does not replace";
    pos.hash_key = KEY + 2 * static_cast<std::uint64_t>(TT_ENTRIES);
    tt_new_search();
    tt_store(-1, BOUND_UPPER, -5, 0, 0);
    EXPECT_EQ(slot(pos.hash_key).depth, -1);
    EXPECT_EQ(slot(pos.hash_key).score, -5);
    tt_generation = saved;
}

TEST_F(TranspositionTable, ProbeSetsTheHashMoveEvenWhenTheScoreIsTooShallow) {
    tt_store(5, BOUND_EXACT, 77, 35, 55);
    int s = -1;
    ordering.hash_move = {0, 0};
    EXPECT_EQ(tt_probe(6, &s), BOUND_NONE);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(ordering.hash_move, (MovePair{35, 55}));

    EXPECT_EQ(tt_probe(5, &s), BOUND_EXACT);
    EXPECT_EQ(s, 77);

    const int probes = search_thread.tt_probes, hits = search_thread.tt_hits;
    pos.hash_key = KEY + 2ULL * TT_ENTRIES;  // another position in the same slot
    EXPECT_EQ(tt_probe(1, &s), BOUND_NONE);
    EXPECT_EQ(ordering.hash_move, (MovePair{0, 0}));
    EXPECT_EQ(search_thread.tt_probes, probes + 1);
    EXPECT_EQ(search_thread.tt_hits, hits);
}

TEST_F(TranspositionTable, AnEntryWithoutABoundKindIsUnusable) {
    tt_store(5, BOUND_EXACT, 77, 35, 55);
    TTFields f = slot(KEY);
    f.bound = BOUND_NONE;
    tt_write(tt[tt_index(KEY)], f);
    int s = -1;
    EXPECT_EQ(tt_probe(5, &s), BOUND_NONE);
    EXPECT_EQ(ordering.hash_move, (MovePair{35, 55}));
}

// Two threads storing into one slot at once can leave one store's data word beside the
// other's check word; such an entry must read as a miss, not as either position.
TEST_F(TranspositionTable, AnEntryMixedFromTwoStoresIsAMiss) {
    const std::uint64_t other = KEY + static_cast<std::uint64_t>(TT_ENTRIES);  // same slot
    TTEntry& e = tt[tt_index(KEY)];
    tt_store(5, BOUND_EXACT, 77, 35, 55);
    const std::uint64_t mine_check = e.check;
    pos.hash_key = other;
    tt_store(6, BOUND_LOWER, -40, 36, 56);
    e.check = mine_check;  // the first store's key word over the second store's data
    int s = -1;
    for (const std::uint64_t key : {KEY, other}) {
        pos.hash_key = key;
        ordering.hash_move = {1, 1};
        EXPECT_EQ(tt_probe(1, &s), BOUND_NONE);
        EXPECT_EQ(ordering.hash_move, (MovePair{0, 0}));
    }
}

// A move read from a foreign or mixed entry need not be a move of the node at all; the
// generators only compare it with the moves they make, so it changes nothing.
TEST_F(TranspositionTable, AHashMoveThatIsNoMoveOfTheNodeChangesNoList) {
    setup("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    tree.ply = 0;
    const auto list = [] {
        gen_moves();
        std::vector<std::tuple<int, int, int>> out;
        for (int i = tree.list_start[0]; i < tree.list_start[1]; ++i) out.emplace_back(tree.moves[i].from, tree.moves[i].to, tree.moves[i].score);
        return out;
    };
    ordering.hash_move = {0, 0};
    const auto plain = list();
    ASSERT_FALSE(plain.empty());
    // No man moves so; a black move; empty squares; off the board; the most 7 bits hold.
    for (const MovePair foreign : {MovePair{35, 65}, MovePair{85, 65}, MovePair{44, 54}, MovePair{11, 0},
                                   MovePair{127, 127}, MovePair{0, 55}}) {
        ordering.hash_move = foreign;
        EXPECT_EQ(list(), plain) << foreign.from << "-" << foreign.to;
    }
}

TEST_F(TranspositionTable, SetupEmptiesTheTable) {
    tt_store(5, BOUND_EXACT, 77, 35, 55);
    setup("8/8/8/8/8/8/8/K6k w - - 0 1");
    pos.hash_key = KEY;
    int s = 0;
    EXPECT_EQ(tt_probe(0, &s), BOUND_NONE);
    EXPECT_EQ(slot(KEY).depth, 0);
}

}  // namespace

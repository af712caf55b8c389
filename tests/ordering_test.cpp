// The ordering tables: what a cut-off writes into the history and the killers, the
// scores the generator takes from them, and the best-first pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "position/board.h"
#include "position/movegen.h"
#include "search/ordering.h"
#include "support/position_check.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

constexpr int E7 = 85, F3 = 46;

Move quiet(int from, int to) { return move_record(from, to, 0, 0, 0, 0, 0); }

class Ordering : public ::testing::Test {
protected:
    void SetUp() override {
        setup(START);
        clear_ordering();
        for (auto& row : ordering.pv) row.fill({0, 0});
        ordering.hash_move = {0, 0};
    }
    int& counter(int from, int to) { return ordering.history[pos.board[from] + 7][from][to]; }
    // Score of the start position's move from-to as the generator gives it.
    int generated_score(int from, int to) {
        tree.ply = 0;
        tree.list_start[0] = 0;
        gen_moves();
        for (int i = tree.list_start[0]; i < tree.list_start[1]; ++i)
            if (tree.moves[i].from == from && tree.moves[i].to == to) return tree.moves[i].score;
        ADD_FAILURE() << "no move " << from << "-" << to;
        return -1;
    }
};

TEST_F(Ordering, HistoryGrowsOnlyFromNodesSixPliesDeep) {
    const Move m = quiet(G1, F3);  // Ng1-f3
    cutoff_update(m, 10, 50, 5, 2);
    EXPECT_EQ(counter(G1, F3), 0);
    EXPECT_EQ(ordering.history_max, 0);
    cutoff_update(m, 10, 50, 12, 2);
    EXPECT_EQ(counter(G1, F3), 2);
    EXPECT_EQ(ordering.history_max, 2);
    // Black's knight on the same squares has a plane of its own.
    EXPECT_EQ(ordering.history[-KNIGHT + 7][G1][F3], 0);

    counter(G1, F3) = 16999;
    cutoff_update(m, 10, 50, 12, 2);
    EXPECT_EQ(counter(G1, F3), 17001);  // the counter itself runs on
    EXPECT_EQ(ordering.history_max, 17000);
}

TEST_F(Ordering, BetaCutoffsShiftTheKillersAndMatesGoToTheirOwnSlot) {
    const Move a = quiet(G1, F3), b = quiet(B1, F3);
    cutoff_update(a, 10, 50, 5, 3);  // above alpha but below beta: no killer
    EXPECT_EQ(ordering.killer1[3], (MovePair{0, 0}));

    cutoff_update(a, 60, 50, 5, 3);
    EXPECT_EQ(ordering.killer1[3], (MovePair{G1, F3}));
    cutoff_update(b, 60, 50, 5, 3);
    EXPECT_EQ(ordering.killer1[3], (MovePair{B1, F3}));
    EXPECT_EQ(ordering.killer2[3], (MovePair{G1, F3}));
    cutoff_update(b, 60, 50, 5, 3);  // no duplicate test
    EXPECT_EQ(ordering.killer2[3], (MovePair{B1, F3}));
    EXPECT_EQ(ordering.killer1[2], (MovePair{0, 0}));

    struct Case {
        Move m;
        int score;
        MovePair mate, first;
    };
    const Move capture{E7, E8, 1, 0, 0, 0, 0};
    const Move queen_promotion{E7, E8, 0, QUEEN, 0, 0, 0};
    const Move knight_promotion{E7, E8, 0, KNIGHT, 0, 0, 0};
    const Case cases[] = {
        {capture, 31990, {E7, E8}, {0, 0}},
        {capture, -31990, {E7, E8}, {0, 0}},
        {capture, 250, {0, 0}, {0, 0}},
        {queen_promotion, 250, {0, 0}, {0, 0}},
        {knight_promotion, 250, {0, 0}, {E7, E8}},
    };
    for (const Case& c : cases) {
        clear_ordering();
        cutoff_update(c.m, c.score, c.score - 1, 5, 4);
        EXPECT_EQ(ordering.mate_killer[4], c.mate) << c.score << " " << c.m.captured << c.m.promotion;
        EXPECT_EQ(ordering.killer1[4], c.first) << c.score << " " << c.m.captured << c.m.promotion;
    }
}

TEST_F(Ordering, QuietMovesAreScoredByTheFirstTableThatHoldsThem) {
    struct Case {
        bool hash, line, mate, first, second;
        int counter, score;
    };
    const Case cases[] = {
        {false, false, false, false, false, 0, 0},
        {false, false, false, false, false, 123, 123},
        {false, false, false, false, true, 123, 20000},
        {false, false, false, true, true, 0, 30000},
        {false, false, true, true, false, 0, 70000},
        {false, true, true, true, false, 0, 80000},
        {true, true, true, false, false, 0, 90000},
    };
    const MovePair nf3{G1, F3};
    for (const Case& c : cases) {
        SetUp();
        if (c.hash) ordering.hash_move = nf3;
        if (c.line) ordering.pv[0][0] = nf3;
        if (c.mate) ordering.mate_killer[0] = nf3;
        if (c.first) ordering.killer1[0] = nf3;
        if (c.second) ordering.killer2[0] = nf3;
        counter(G1, F3) = c.counter;
        EXPECT_EQ(generated_score(G1, F3), c.score)
            << c.hash << c.line << c.mate << c.first << c.second << " counter " << c.counter;
    }
}

TEST_F(Ordering, PickTakesTheBestScoreFirstAndTheEarliestAmongEquals) {
    tree.ply = 0;
    tree.list_start[0] = 0;
    gen_moves();
    const int begin = tree.list_start[0], end = tree.list_start[1];
    ASSERT_EQ(end - begin, 20);
    // After the clear every start-position move scores 0: generation order.
    for (int i = begin; i < end; ++i) ASSERT_EQ(tree.moves[i].score, 0);
    tree.moves[begin + 7].score = 500;
    tree.moves[begin + 3].score = 500;
    tree.moves[begin + 12].score = -31999;
    int score = 0;
    EXPECT_EQ(pick_move(&score), begin + 3);
    EXPECT_EQ(score, 500);
    EXPECT_EQ(pick_move(&score), begin + 7);
    for (int i = begin; i < end; ++i) {
        if (i == begin + 3 || i == begin + 7 || i == begin + 12) continue;
        EXPECT_EQ(pick_move(&score), i);
        EXPECT_EQ(score, 0);
    }
    EXPECT_EQ(pick_move(&score), begin + 12);
    EXPECT_EQ(score, -31999);
    EXPECT_EQ(pick_move(&score), -1);
}

}  // namespace

// Long lists are sorted after the first few picks: the picks must still come best
// first and, among equal scores, in generation order, whatever the scores are.
TEST_F(Ordering, LongListsArePickedInTheSameOrderAsByScanning) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        tree.ply = 0;
        tree.list_start[0] = 0;
        gen_moves();
        const int begin = tree.list_start[0], end = tree.list_start[1];
        std::vector<int> expected;
        for (int i = begin; i < end; ++i) {
            tree.moves[i].score = static_cast<int>(rng() % 6) * 100 - (round % 2 ? 31999 : 0);
            expected.push_back(i);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](int a, int b) { return tree.moves[a].score > tree.moves[b].score; });
        std::vector<int> expected_scores, picked, scores;
        for (int i : expected) expected_scores.push_back(tree.moves[i].score);
        int score = 0;
        for (int idx; (idx = pick_move(&score)) >= 0;) {
            picked.push_back(idx);
            scores.push_back(score);
        }
        EXPECT_EQ(picked, expected) << "round " << round;
        EXPECT_EQ(scores, expected_scores) << "round " << round;
        EXPECT_EQ(pick_move(&score), -1);
    }
}

// Lists of every length up to past the scanned picks, as the quiescence search sees
// them: the picks follow the scores best first, equal ones in generation order, and a
// move whose score is already spent never comes. Longer lists come first, so nothing a
// longer list left behind may leak into a shorter one.
TEST_F(Ordering, ShortListsArePickedBestFirstAndSkipSpentMoves) {
    std::mt19937 rng(11);
    for (int length = 6; length >= 0; --length) {
        for (int round = 0; round < 20; ++round) {
            tree.ply = 0;
            tree.list_start[0] = 0;
            gen_moves();
            const int begin = tree.list_start[0];
            tree.list_start[1] = begin + length;
            std::vector<int> expected;
            for (int i = begin; i < begin + length; ++i) {
                const int draw = static_cast<int>(rng() % 4);
                tree.moves[i].score = draw == 0 ? -INFINITE_SCORE : draw * 100;  // -INFINITE_SCORE: spent
                if (draw != 0) expected.push_back(i);
            }
            std::stable_sort(expected.begin(), expected.end(),
                             [](int a, int b) { return tree.moves[a].score > tree.moves[b].score; });
            std::vector<int> picked;
            int score = 0;
            for (int idx; (idx = pick_move(&score)) >= 0;) {
                EXPECT_GT(score, -INFINITE_SCORE);
                picked.push_back(idx);
            }
            EXPECT_EQ(picked, expected) << "length " << length << " round " << round;
            EXPECT_EQ(pick_move(&score), -1);
        }
    }
}

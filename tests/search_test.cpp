// Node rules of the full-width and quiescence searches on small positions whose
// scores follow from material alone (the evaluation's lazy exit returns the material
// balance when it lies far outside the window).
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "search/game.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "support/position_check.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Equal material with full armies; White's only captures take pawns (exd5, Qxd5).
const char* const PAWN_CAPTURES = "r1bq1rk1/ppp2ppp/8/3p4/4P3/8/PPP2PPP/R1BQ1RK1 w - - 0 1";
// The same with a black knight on d5 instead.
const char* const KNIGHT_CAPTURES = "r1bq1rk1/ppp2ppp/8/3n4/4P3/8/PPP2PP1/RNBQ1RK1 w - - 0 1";
// A pawn up with a pawn on b7: three queen promotions, and Qxd8 as the only capture.
const char* const PROMOTIONS = "r1bq1rk1/pPp2ppp/8/8/8/8/P1P2PPP/R1BQ1RK1 w - - 0 1";
// Equal material; exd5 wins the queen and Black has nothing to take back with.
const char* const QUEEN_HANGS = "r1b2rk1/ppp1pppp/8/3q4/4P3/8/PPP2PPP/R1BQ1RK1 w - - 0 1";
const char* const BLACK_MATED = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
const char* const BLACK_STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// White is a rook short of two armies' worth; Black has one rook: a lazy material score.
const char* const WHITE_FAR_AHEAD = "r3k3/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq - 0 1";

void fresh(const char* fen) {
    setup(fen);
    clear_ordering();
    for (auto& row : ordering.pv) row.fill({0, 0});
    ordering.hash_move = {0, 0};
    search_thread.nodes = search_thread.qnodes = search_thread.null_tries = search_thread.null_cutoffs = 0;
    search_thread.abort = 0;
    search_thread.iteration_depth = 1;
    search_thread.first_root_move = 0;
    limits.pondering = false;
    input_polling = 0;
    deadline = INT64_MAX;
}

// Searches at a given height above the root, as the node would be reached there.
int search_at(int height, int alpha, int beta, int depth, NullMove null_move, CheckHint check) {
    tree.ply = height;
    tree.list_start[height] = 0;
    const int s = search(alpha, beta, depth, null_move, check);
    tree.ply = 0;
    return s;
}

void play(int from, int to) {
    const MoveLookup found = find_move(from, to, QUEEN);
    ASSERT_EQ(found.result, MoveFound::Legal) << "no legal move " << from << "-" << to;
    make_move(found.index);
}

TEST(Quiesce, StandPatMarginAndFailHardCaptures) {
    struct Case {
        const char* fen;
        int alpha, beta;
        int result;  // INT32_MIN: not derived
        int qnodes;  // -1: more than one
        bool line_empty;
    };
    const Case cases[] = {
        {START, 200, 300, 200, 1, true},            // no capture: max(alpha, stand pat)
        {START, -500, -400, 0, 1, true},            // stand pat above beta is returned itself
        {PAWN_CAPTURES, 300, 400, 300, 1, true},    // margin 150: pawn captures not even made
        {PAWN_CAPTURES, 200, 400, INT32_MIN, -1, false},  // margin 50: they are searched
        {KNIGHT_CAPTURES, 300, 400, INT32_MIN, -1, false},
        {PROMOTIONS, 2000, 2100, 2000, 4, true},    // margin 1750: queen promotions only, Qxd8 skipped
        {QUEEN_HANGS, 200, 300, 300, 2, true},      // the first capture reaches beta: beta
    };
    for (const Case& c : cases) {
        fresh(c.fen);
        const int s = quiesce(c.alpha, c.beta);
        if (c.result != INT32_MIN) {
            EXPECT_EQ(s, c.result) << c.fen << " " << c.alpha;
        }
        if (c.qnodes > 0) {
            EXPECT_EQ(search_thread.qnodes, c.qnodes) << c.fen << " " << c.alpha;
        } else {
            EXPECT_GT(search_thread.qnodes, 1) << c.fen << " " << c.alpha;
        }
        if (c.line_empty) {
            EXPECT_EQ(ordering.pv[0][0].from, 0) << c.fen << " " << c.alpha;
        }
        EXPECT_EQ(position_inconsistency(), "");
    }
}

TEST(Search, MatesCountFromTheRootAndDrawsComeFirst) {
    struct Case {
        const char* fen;
        int height, fifty, result;
    };
    const Case cases[] = {
        {BLACK_MATED, 3, 0, -31996},
        {BLACK_MATED, 0, 0, -31999},
        {BLACK_MATED, 0, 99, -31999},
        {BLACK_MATED, 0, 100, 0},  // the fifty-move draw is tested before any move
        {BLACK_STALEMATED, 2, 0, 0},
    };
    for (const Case& c : cases) {
        fresh(c.fen);
        pos.fifty = c.fifty;
        EXPECT_EQ(search_at(c.height, -INFINITE_SCORE, INFINITE_SCORE, 1, NullMove::Forbidden, CheckHint::AskBoard), c.result)
            << c.fen << " at ply " << c.height << " fifty " << c.fifty;
    }
}

TEST(Search, MateDistanceBoundsEndHopelessNodesBeforeTheyCount) {
    // At ply p no score can beat 31999 - p: a window starting at 31995 is empty from
    // ply 4 on.
    struct Case {
        int height;
        bool counted;
    };
    for (const Case c : {Case{5, false}, Case{4, false}, Case{3, true}}) {
        fresh(START);
        const int s = search_at(c.height, 31995, INFINITE_SCORE, 1, NullMove::Allowed, CheckHint::AskBoard);
        EXPECT_EQ(search_thread.nodes > 0, c.counted) << "ply " << c.height;
        if (!c.counted) {
            EXPECT_EQ(s, 31995);
        }
    }
}

TEST(Search, AnyRepetitionSinceTheLastIrreversibleMoveIsADraw) {
    fresh(START);
    const int f3 = 46, f6 = 76;
    play(G1, f3);
    play(G8, f6);
    play(f3, G1);
    play(f6, G8);
    ASSERT_EQ(pos.fifty, 4);
    const int game_moves = pos.game_ply;
    tree.ply = 0;
    const long evals = eval_counts.short_evals + eval_counts.full_evals;
    EXPECT_EQ(search_at(0, -100, 100, 3, NullMove::Allowed, CheckHint::AskBoard), 0);
    EXPECT_EQ(search_thread.nodes, 1);
    EXPECT_EQ(eval_counts.short_evals + eval_counts.full_evals, evals) << "decided before the evaluation";
    EXPECT_EQ(pos.game_ply, game_moves);

    // The same position after an irreversible move is searched normally.
    pos.fifty = 0;
    search_at(0, -100, 100, 3, NullMove::Allowed, CheckHint::AskBoard);
    EXPECT_GT(search_thread.nodes, 1);
}

TEST(Search, StaticNullMoveCutNeedsNullOkAndANullWindow) {
    // Material balance 2860 for White: far above beta, so the evaluation is the balance.
    const int balance = 4190 - (530 + 800);
    struct Case {
        int null_ok, alpha, beta;
        bool cut;
    };
    const Case cases[] = {{1, -100, -99, true}, {0, -100, -99, false}, {1, -100, 100, false}};
    for (const Case& c : cases) {
        fresh(WHITE_FAR_AHEAD);
        const int s = search_at(1, c.alpha, c.beta, 1, c.null_ok ? NullMove::Allowed : NullMove::Forbidden, CheckHint::NotInCheck);
        if (c.cut) {
            EXPECT_EQ(s, balance - 32 - 288);
            EXPECT_EQ(search_thread.nodes, 1);
            EXPECT_EQ(search_thread.qnodes, 0);
        } else {
            EXPECT_GT(search_thread.qnodes, 0) << "null_ok " << c.null_ok << " window " << c.alpha << " " << c.beta;
        }
    }
}

TEST(Search, AStopAtThePollReturnsBetaAndRestoresThePosition) {
    fresh(BLACK_MATED);
    const PositionSnapshot before = take_snapshot();
    deadline = 0;  // long past
    search_thread.nodes = 8191;  // the next counted node polls
    tree.ply = 0;
    EXPECT_EQ(search(-50, 70, 1, NullMove::Forbidden, CheckHint::AskBoard), 70);
    EXPECT_EQ(search_thread.abort, 1);
    EXPECT_EQ(take_snapshot(), before);
}

// Once stopped, a node searches nothing below it: a deep node that went on into its
// null move, internal deepening and first move before looking at the flag would unwind
// for longer than the search itself had run.
TEST(Search, AStoppedSearchReturnsAtOnceAtAnyDepth) {
    fresh(START);
    const PositionSnapshot before = take_snapshot();
    search_thread.abort = 1;
    EXPECT_EQ(search_at(1, -INFINITE_SCORE, INFINITE_SCORE, 60, NullMove::Allowed, CheckHint::AskBoard), INFINITE_SCORE);
    EXPECT_EQ(search_at(3, -10, -9, 40, NullMove::Allowed, CheckHint::NotInCheck), -9);
    EXPECT_EQ(quiesce(-50, 70), 70);
    EXPECT_EQ(search_thread.nodes + search_thread.qnodes, 0);
    EXPECT_EQ(take_snapshot(), before);
}

TEST(Search, FixedDepthSearchesAreRepeatableAndLeaveThePositionAsFound) {
    const char* const fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    int first_score = 0, first_nodes = 0;
    for (int run = 0; run < 2; ++run) {
        fresh(fen);
        const PositionSnapshot before = take_snapshot();
        search_thread.iteration_depth = 5;
        tree.ply = 0;
        tree.list_start[0] = 0;
        const int s = search(-INFINITE_SCORE, INFINITE_SCORE, 5, NullMove::Allowed, CheckHint::AskBoard);
        EXPECT_EQ(take_snapshot(), before);
        if (run == 0) {
            first_score = s;
            first_nodes = search_thread.nodes + search_thread.qnodes;
            EXPECT_GT(search_thread.null_tries, 0);
        } else {
            EXPECT_EQ(s, first_score);
            EXPECT_EQ(search_thread.nodes + search_thread.qnodes, first_nodes);
        }
    }
}

}  // namespace

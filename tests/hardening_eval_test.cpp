// Set-up boards may hold more pawns than a game can (FEN setup takes up to sixteen men
// a side, board editing counts a piece put over another): the evaluation must stay
// inside its tables and score them the same for either colour.
#include <gtest/gtest.h>
#include <string>

#include "eval/eval.h"
#include "position/board.h"
#include "position/movegen.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"

namespace {

int score_of(const char* fen) {
    setup(fen);
    tree.ply = 0;
    return evaluate(-INFINITE_SCORE, INFINITE_SCORE);
}

TEST(HardeningEval, MoreThanEightPawnsAreScoredLikeEight) {
    struct Case {
        const char* white_view;
        const char* black_view;  // the same board with colours swapped, Black to move
    };
    const Case cases[] = {
        {"rn2k3/pppppppp/8/8/8/P7/PPPPPPPP/RN2K3 w - -", "rn2k3/pppppppp/p7/8/8/8/PPPPPPPP/RN2K3 b - -"},
        {"4k3/8/8/8/PPPPPPPP/PP6/8/RN2K3 w - -", "rn2k3/8/pp6/pppppppp/8/8/8/4K3 b - -"},
    };
    for (const Case& c : cases) {
        const int white = score_of(c.white_view);
        EXPECT_EQ(position_inconsistency(), "") << c.white_view;
        EXPECT_EQ(score_of(c.black_view), white) << c.white_view;
    }
}

// The passer terms look at the square in front of a pawn: a pawn already on its
// promotion rank has none, so FEN setup refuses the board.
TEST(HardeningEval, FenSetupRefusesAPawnOnEitherBackRank) {
    // On its promotion rank, and on its own first rank, where it would get a double step.
    const char* records[] = {"4k2P/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/p3K3 b - -",
                             "4k2p/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/P3K3 w - -"};
    for (const char* fen : records) {
        const std::string out = capture_stdout([&] { setup(fen); });
        EXPECT_EQ(out, "tellusererror Illegal position\n") << fen;
        EXPECT_EQ(pos.board, start_board) << fen;
    }
    const std::string out = capture_stdout([] { setup("4k3/p7/8/8/8/8/7P/4K3 w - -"); });
    EXPECT_EQ(out, "") << "pawns one step in from the back ranks";
}

}  // namespace

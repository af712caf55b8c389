// Set-up boards may hold more pawns than a game can (FEN setup takes up to sixteen men
// a side, board editing counts a piece put over another): the evaluation must stay
// inside its tables and score them the same for either colour.
#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/board.h"
#include "position/movegen.h"
#include "support/position_check.h"

namespace {

int score_of(const char* fen) {
    setup(fen);
    ply = 0;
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

}  // namespace

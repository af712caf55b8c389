// The king shelter keeps its pawn-only parts with the pawn formation's cache entry;
// what else it reads must still come from the board. The fianchetto bishop is the
// case in point: the same pawns with and without the bishop on the knight file's home
// square share one entry, whichever placement filled it.
#include <gtest/gtest.h>

#include "eval/development.h"
#include "eval/eval.h"
#include "support/position_check.h"

namespace {

struct Placement {
    const char* fen;
    int expected;
};
struct SharedFormation {
    int colour;
    Placement first, second;  // the same pawns and material; the first fills the entry
};

int shelter_after_eval(const char* fen, int colour) {
    setup(fen);
    evaluate(-32000, 32000);
    return king_shelter(colour);
}

TEST(ShelterCache, FianchettoBishopIsReadFromTheBoard) {
    // Full enemy pieces, so no scaling; every file in front of the king is closed.
    const SharedFormation cases[] = {
        // g1: f2 at home 8, g3 with the bishop on g2 12 (else 4), h2 at home 8.
        {WHITE, {"rnbqkbnr/pppppppp/8/8/8/6P1/5PBP/6K1 w - - 0 1", 28},
         {"rnbqkbnr/pppppppp/8/8/8/4B1P1/5P1P/6K1 w - - 0 1", 20}},
        // b1: c2 8, b3 16 with the bishop on b2 (else 8), a2 16; the entry filled without it.
        {WHITE, {"rnbqkbnr/pppppppp/8/8/8/1PB5/P1P5/1K6 w - - 0 1", 32},
         {"rnbqkbnr/pppppppp/8/8/8/1P6/PBP5/1K6 w - - 0 1", 40}},
        // g8: f7 8, g6 with the bishop on g7 16 (else 8), h7 8.
        {BLACK, {"6k1/5pbp/6p1/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1", 32},
         {"6k1/5p1p/4b1p1/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1", 24}},
    };
    for (const SharedFormation& c : cases)
        for (const Placement& p : {c.first, c.second, c.first})
            EXPECT_EQ(shelter_after_eval(p.fen, c.colour), p.expected) << p.fen;
}

}  // namespace

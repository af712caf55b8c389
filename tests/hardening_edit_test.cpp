// Board editing refuses every board whose kings are not where the engine records
// them (a piece over a king, a second king of one side, a king of the wrong colour)
// and every board with a pawn on a back rank.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "interface/edit.h"
#include "position/board.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"
#include "support/stdin_feed.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr const char* REFUSAL = "ERROR, POSICION ILEGAL \n";

// Runs edit_position on exactly these tokens as standard input; returns what it printed.
std::string edit_with(const std::string& tokens) {
    return feed_stdin(tokens) ? capture_stdout(edit_position) : "no standard input";
}

struct EditCase {
    const char* tokens;
    bool refused;
};

TEST(HardeningEdit, KingsWhereRecordedAndNoPawnOnABackRank) {
    const EditCase cases[] = {
        {"# Ke1 c Ke8 .", false},
        {"# Ke1 Qe1 c Ke8 .", true},   // a queen over the white king
        {"# Ke1 c Ke8 Pe8 .", true},   // a black pawn over the black king
        {"# Ke1 Kd1 c Ke8 .", true},   // two white kings, the last one recorded
        {"# Ke1 c Ke8 Kd8 .", true},   // two black kings
        {"# Ke1 c Ke8 Ke1 .", true},   // a black king over the white one
        {"Ke2 .", true},               // the start position's king stays on e1
        {"Qe1 Ke1 .", false},          // the king put back over the queen
        {"# Ke1 Ph8 c Ke8 .", true},   // a white pawn on its promotion rank
        {"# Ke1 c Ke8 pa1 .", true},   // a black one
        {"# Ke1 Pa1 c Ke8 .", true},   // a white pawn on its own first rank
        {"# Ke1 c Ke8 ph8 .", true},   // a black one
        {"# Ke1 Pa2 c Ke8 ph7 .", false},
    };
    for (const EditCase& c : cases) {
        setup(START);
        const std::string out = edit_with(std::string(c.tokens) + "\n");
        EXPECT_EQ(out, c.refused ? REFUSAL : "") << c.tokens;
        EXPECT_EQ(pos.board[pos.white_king], KING) << c.tokens;
        EXPECT_EQ(pos.board[pos.black_king], -KING) << c.tokens;
        int kings = 0;
        for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
            if (pos.board[sq] == KING || pos.board[sq] == -KING) ++kings;
        EXPECT_EQ(kings, 2) << c.tokens;
        if (c.refused) {
            EXPECT_EQ(pos.board, start_board) << c.tokens;
            EXPECT_EQ(position_inconsistency(), "") << c.tokens;
        }
    }
}

}  // namespace

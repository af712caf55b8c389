// Board editing from tokens on standard input: placement and its counters, colour
// changes, refusal of a position without kings, and the state every edit leaves.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "interface/edit.h"
#include "search/game.h"
#include "position/board.h"
#include "support/position_check.h"
#include "support/stdin_feed.h"
#include "support/stdout_capture.h"
#include "support/engine_process.h"
#include "support/xboard_session.h"
#include "interface/settings.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// A depth limit an operator set before editing; every edit, refused or not, keeps it.
constexpr int SET_DEPTH = 9;

// Runs edit_position with standard input holding exactly text.
void edit_with(const std::string& text) {
    depth_limit = SET_DEPTH;
    ASSERT_TRUE(feed_stdin(text));
    edit_position();
}

void expect_edited_state() {
    EXPECT_EQ(pos.side, WHITE);
    EXPECT_EQ(pos.game_ply, 0);
    EXPECT_EQ(pos.fifty, 0);
    EXPECT_EQ(pos.ep_square, 0);
    EXPECT_EQ(depth_limit, SET_DEPTH) << "the depth limit set before the edit stays";
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (on_board(sq)) {
            ASSERT_EQ(pos.touched[sq], 1) << sq;
        }
}

TEST(Edit, ClearedBoardTakesPiecesOfTheCurrentColour) {
    setup(START);
    edit_with("#\nKe1\nPe2\nc\nKe8\n.\n");
    EXPECT_EQ(pos.board[E1], KING);
    EXPECT_EQ(pos.board[square_of(5, 2)], PAWN);
    EXPECT_EQ(pos.board[E8], -KING);
    EXPECT_EQ(pos.white_king, E1);
    EXPECT_EQ(pos.black_king, E8);
    EXPECT_EQ(pos.white_material, 100);
    EXPECT_EQ(pos.white_pawns, 1);
    EXPECT_EQ(pos.white_pieces, 0);
    EXPECT_EQ(pos.black_material, 0);
    EXPECT_EQ(pos.black_pawns + pos.black_pieces, 0);
    int men = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (on_board(sq) && pos.board[sq] != EMPTY) ++men;
    EXPECT_EQ(men, 3);
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.black_castled, 1);
    expect_edited_state();
    EXPECT_EQ(position_inconsistency(), "");
}

TEST(Edit, WithoutClearingTheOldPiecesStayAndTheCountersGrow) {
    setup("4k3/8/8/8/8/8/4P3/4K3 w - -");
    edit_with("Pe3 c nd6 .");  // several tokens share a line
    EXPECT_EQ(pos.board[square_of(5, 2)], PAWN) << "old pawn kept";
    EXPECT_EQ(pos.board[square_of(5, 3)], PAWN);
    EXPECT_EQ(pos.board[square_of(4, 6)], -KNIGHT);
    EXPECT_EQ(pos.board[E8], -KING);
    EXPECT_EQ(pos.white_pawns, 2);
    EXPECT_EQ(pos.white_material, 200);
    EXPECT_EQ(pos.black_pieces, 1);
    EXPECT_EQ(pos.black_material, 320);
    expect_edited_state();
}

TEST(Edit, AnOverwrittenManLeavesTheCountersAndColourTogglesBack) {
    setup(START);
    edit_with("# Ke1 c c Qd4 Rd4 c Ke8 Pe5 c Be5 .");
    EXPECT_EQ(pos.board[square_of(4, 4)], ROOK) << "two c tokens return to white";
    EXPECT_EQ(pos.board[square_of(5, 5)], BISHOP) << "a white bishop over a black pawn";
    EXPECT_EQ(pos.white_pieces, 2);
    EXPECT_EQ(pos.white_material, 530 + 330);
    EXPECT_EQ(pos.black_pawns, 0);
    EXPECT_EQ(pos.black_material, 0);
    EXPECT_EQ(pos.side, WHITE) << "white moves whatever colour was current";
    EXPECT_EQ(position_inconsistency(), "");
}

TEST(Edit, OddTokensAreIgnored) {
    setup(START);
    edit_with("# Ke1 xa4 Pz9 Pa9 P a3 Zc3 e4 c Ke8 .");
    int men = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (on_board(sq) && pos.board[sq] != EMPTY) ++men;
    EXPECT_EQ(men, 2);
    EXPECT_EQ(pos.white_material, 0);
}

TEST(Edit, ALongTokenCannotSpillIntoAnotherToken) {
    setup(START);
    // Were the tail of the long word read as a word of its own, its "." would end
    // the edit before Ph3.
    edit_with("# Ke1 c Ke8 c Pa3" + std::string(EDIT_TOKEN_SIZE + 10, 'y') + ". Ph3 .");
    EXPECT_EQ(pos.board[square_of(1, 3)], PAWN);
    EXPECT_EQ(pos.board[square_of(8, 3)], PAWN);
}

TEST(Edit, EndOfInputEndsTheEdit) {
    setup(START);
    edit_with("# Ke1 c Ke8");
    EXPECT_EQ(pos.board[E8], -KING);
    expect_edited_state();
}

TEST(Edit, MissingKingGivesTheStartPositionWithoutCastling) {
    setup("4k3/8/8/8/8/8/8/4K3 w - -");
    edit_with("# Ke1 .");
    EXPECT_EQ(pos.board, start_board);
    expect_edited_state();
    EXPECT_EQ(pos.white_material, 4190);
    EXPECT_EQ(position_inconsistency(), "");
}

TEST(Edit, MoreMenThanAnArmyIsRefusedToo) {
    setup(START);
    edit_with("Pa3 .");  // seventeen white men on the start position
    EXPECT_EQ(pos.board, start_board);
    EXPECT_EQ(pos.white_material, 4190);
    expect_edited_state();
    setup(START);
    edit_with("Pa2 .");  // over the pawn already there: still sixteen men
    EXPECT_EQ(pos.white_pawns, 8) << "accepted, the pawn replaced";
    EXPECT_EQ(position_inconsistency(), "");
}

TEST(Edit, ResetsEnPassantAndTheFiftyMoveCount) {
    setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    ASSERT_NE(pos.ep_square, 0);
    pos.fifty = 12;
    edit_with(".");
    EXPECT_EQ(pos.board[square_of(4, 5)], -PAWN);
    expect_edited_state();
    EXPECT_EQ(position_inconsistency(), "");
}

constexpr const char* REFUSAL = "ERROR, POSICION ILEGAL \n";

// Runs edit_position on exactly these tokens as standard input; returns what it printed.
std::string edit_output(const std::string& tokens) {
    return feed_stdin(tokens) ? capture_stdout(edit_position) : "no standard input";
}

struct EditCase {
    const char* tokens;
    bool refused;
};

// The search trusts the recorded king squares: every edited board whose kings are not
// where they are recorded is refused, as is a board the setups' rule refuses (a pawn on
// a back rank; the rule's cases are in the FEN tests).
TEST(Edit, KingsWhereRecordedOrTheBoardIsRefused) {
    const EditCase cases[] = {
        {"# Ke1 c Ke8 .", false},
        {"# Ke1 Qe1 c Ke8 .", true},   // a queen over the white king
        {"# Ke1 c Ke8 Pe8 .", true},   // a black pawn over the black king
        {"# Ke1 Kd1 c Ke8 .", true},   // two white kings, the last one recorded
        {"# Ke1 c Ke8 Kd8 .", true},   // two black kings
        {"# Ke1 c Ke8 Ke1 .", true},   // a black king over the white one
        {"Ke2 .", true},               // the start position's king stays on e1
        {"Qe1 Ke1 .", false},          // the king put back over the queen
        {"# Ke1 Ph8 c Ke8 .", true},   // a pawn on a back rank
        {"# Ke1 Pa2 c Ke8 ph7 .", false},
    };
    for (const EditCase& c : cases) {
        setup(START);
        const std::string out = edit_output(std::string(c.tokens) + "\n");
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

// Edited boards played over the pipes, under the console and under xboard.
std::string eval_tool(const std::string& fen) {
    EngineProcess tool({"eval", fen});
    return tool.read_to_end();
}

struct EditedBoard {
    const char* tokens;
    const char* fen;  // the same board as a record
};
// A bishop put over a pawn: the counters must lose the pawn, or the evaluation takes
// the board for bishop and pawn against bishop and looks for a pawn that is not there.
const EditedBoard over_a_pawn[] = {
    {"# Ke1 Bc1 c Ke8 Pd5 Bd5 .", "4k3/8/8/3b4/8/8/8/2B1K3 w - -"},
    {"# Ke1 Pd4 Bd4 c Ke8 Bc8 .", "2b1k3/8/8/8/3B4/8/8/4K3 w - -"},
};

TEST(Edit, AManEditedOverAnotherReplacesItOnTheConsole) {
    for (const EditedBoard& b : over_a_pawn) {
        EngineProcess engine;
        for (const char* line : {"N", "13", "4", "EDIT"}) engine.send(line);
        engine.send(b.tokens);
        engine.send("EVAL");
        engine.read_until("Evaluacion: ");
        const std::string score = engine.read_until("\n");
        ASSERT_TRUE(engine.found()) << b.tokens << ": " << engine.stderr_text();
        EXPECT_EQ("Evaluacion: " + score, eval_tool(b.fen)) << b.tokens;
        engine.send("GO");
        EXPECT_TRUE(engine.read_until("Mi jugada: ", 20000).find("Mi jugada: ") != std::string::npos) << b.tokens;
        engine.send("QUIT");
        EXPECT_EQ(engine.wait_exit(), 1) << b.tokens << ": " << engine.stderr_text();
    }
}

TEST(Edit, AnEditedBoardIsSearchedUnderXboard) {
    for (const EditedBoard& b : over_a_pawn) {
        XboardSession x;
        for (const char* line : {"new", "force", "edit"}) x.engine.send(line);
        x.engine.send(b.tokens);
        x.engine.send("sd 2");
        x.engine.send("go");
        const std::string reply = x.engine.read_until("move ", 20000);
        ASSERT_TRUE(x.engine.found()) << b.tokens << ": " << reply << x.engine.stderr_text();
        x.sync(20000);
        ASSERT_TRUE(x.engine.found()) << b.tokens;
        x.engine.send("quit");
        EXPECT_EQ(x.engine.wait_exit(), 1) << b.tokens << ": " << x.engine.stderr_text();
    }
}

}  // namespace

// Move entry as both front ends use it: square notation, promotion letters per
// dialect, castling and en passant as typed, and refusals that leave the position
// exactly as it was.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "interface/move_entry.h"
#include "search/game.h"
#include "position/board.h"
#include "position/movegen.h"
#include "support/position_check.h"
#include "interface/console.h"
#include "position/attack.h"
#include "position/makemove.h"
#include "search/think.h"
#include "support/stdout_capture.h"
#include "interface/settings.h"

namespace {

struct SquareCase {
    const char* text;
    // The mailbox index expected, or 0 when the text names no square.
    int square;
};

TEST(ParseSquare, MapsFileAndRankOntoTheMailboxAndRejectsTheRest) {
    // The index is 21 plus the file counted from 0 plus ten times the rank counted from 0: E4 is
    // 21 + 4 + 30 = 55. Lower case is refused here, while enter_move accepts it and upper-cases
    // the text it is given.
    const SquareCase cases[] = {{"A1", 21}, {"H1", 28}, {"A8", 91}, {"H8", 98}, {"E2", 35},
                                {"E4", 55}, {"I1", 0},  {"A9", 0},  {"A0", 0},  {"a1", 0},
                                {"-4", 0},  {"E-", 0}};
    for (const SquareCase& c : cases) EXPECT_EQ(parse_square(c.text), c.square) << c.text;
}

// Enters text on the position of fen; returns whether it was made.
int enter(const char* fen, const char* text, int xboard = 0) {
    setup(fen);
    xboard_mode = xboard;
    // enter_move writes to the text it is given, so the literal is copied into a buffer first.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", text);
    const int made = enter_move(buf);
    // Put back to the console dialect, so that tests calling enter_move directly do not inherit
    // xboard's.
    xboard_mode = 0;
    return made;
}

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr const char* PROMOTION = "7k/4P3/8/8/8/8/8/K7 w - -";

struct PromotionCase {
    const char* text;
    int xboard;
    int piece;
};

TEST(EnterMove, PromotionLettersFollowTheDialect) {
    const PromotionCase cases[] = {
        {"e7e8", 0, QUEEN},  {"e7e8q", 0, QUEEN},  {"e7e8d", 0, QUEEN},  {"E7E8C", 0, KNIGHT},
        {"e7e8c", 0, KNIGHT}, {"e7e8a", 0, BISHOP}, {"e7e8t", 0, ROOK},  {"e7e8n", 0, QUEEN},
        {"e7e8b", 0, QUEEN}, {"e7e8r", 0, QUEEN},  {"e7e8n", 1, KNIGHT}, {"e7e8b", 1, BISHOP},
        {"e7e8r", 1, ROOK},  {"e7e8c", 1, KNIGHT}, {"e7e8q", 1, QUEEN},  {"e7e8x", 1, QUEEN},
    };
    for (const PromotionCase& c : cases) {
        ASSERT_EQ(enter(PROMOTION, c.text, c.xboard), 1) << c.text;
        EXPECT_EQ(pos.board[E8], c.piece) << c.text << " xboard " << c.xboard;
        EXPECT_EQ(pos.board[square_of(5, 7)], EMPTY) << "e7 left empty";
        EXPECT_EQ(position_inconsistency(), "") << c.text;
    }
}

TEST(EnterMove, CastlingIsTheKingsMoveAndEnPassantThePawnsDiagonal) {
    const char* castling = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
    ASSERT_EQ(enter(castling, "e1g1"), 1);
    EXPECT_EQ(pos.board[G1], KING);
    EXPECT_EQ(pos.board[F1], ROOK);
    EXPECT_EQ(pos.board[H1], EMPTY);
    ASSERT_EQ(enter(castling, "E1C1"), 1);
    EXPECT_EQ(pos.board[C1], KING);
    EXPECT_EQ(pos.board[D1], ROOK);
    EXPECT_EQ(pos.board[A1], EMPTY);
    ASSERT_EQ(enter("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8"), 1);
    EXPECT_EQ(pos.board[C8], -KING);
    EXPECT_EQ(pos.board[D8], -ROOK);

    ASSERT_EQ(enter("4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6"), 1);
    EXPECT_EQ(pos.board[square_of(4, 6)], PAWN);
    EXPECT_EQ(pos.board[square_of(4, 5)], EMPTY) << "the passed pawn is taken";
    EXPECT_EQ(position_inconsistency(), "");
}

TEST(EnterMove, UpperCasesTheCallersTextInPlace) {
    setup(PROMOTION);
    char text[] = "e7e8n";
    enter_move(text);
    EXPECT_STREQ(text, "E7E8N");
}

struct RefusalCase {
    const char* fen;
    const char* text;
    const char* why;
};

TEST(EnterMove, RefusalsLeaveThePositionUnchanged) {
    const RefusalCase cases[] = {
        {START, "e2-e4", "third character is no file"},
        {START, "e2e", "too short"},
        {START, "", "empty"},
        {START, "e2e5", "no such move"},
        {START, "e7e5", "the other side's piece"},
        {START, "i2i4", "off the board"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1d1", "king steps into the rook's file"},
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1e2", "king steps along the rook's rank"},
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - -", "e2d3", "pinned bishop"},
        {"4k3/8/8/8/8/8/8/R3K1r1 w Q -", "e1c1", "castling out of check"},
        {"4k3/8/8/8/8/8/8/4K2R w - -", "e1g1", "castling without the right is no move"},
        {"3rk3/8/8/8/8/8/8/R3K3 w Q -", "e1c1", "castling through an attacked square"},
        {"4k3/4q3/8/8/8/8/8/3K4 b - -", "e8e7", "own piece on the target"},
    };
    for (const RefusalCase& c : cases) {
        setup(c.fen);
        // Taken after setup and before the attempt, so a move that is tried and withdrawn must
        // restore everything the snapshot holds.
        const PositionSnapshot before = take_snapshot();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s", c.text);
        EXPECT_EQ(enter_move(buf), 0) << c.why;
        PositionSnapshot after = take_snapshot();
        after.ply = before.ply;  // the list was generated at the current ply; the ply itself may reset
        EXPECT_TRUE(after == before) << c.why;
    }
}

TEST(EnterMove, PlyBelowZeroIsTreatedAsZero) {
    setup(START);
    tree.ply = -3;
    char text[] = "e2e4";
    EXPECT_EQ(enter_move(text), 1);
    EXPECT_EQ(pos.board[square_of(5, 4)], PAWN);
    EXPECT_EQ(tree.ply, 1);
}

TEST(EnterMove, AFullGameHistoryTakesNoFurtherMove) {
    setup(START);
    pos.game_ply = MAX_GAME_MOVES;
    char text[] = "e2e4";
    EXPECT_EQ(enter_move(text), 0);
    EXPECT_EQ(pos.game_ply, MAX_GAME_MOVES);
    EXPECT_EQ(pos.board[square_of(5, 2)], PAWN) << "e2 still there";
    pos.game_ply = MAX_GAME_MOVES - 1;
    EXPECT_EQ(enter_move(text), 1) << "the last slot is still usable";
    pos.game_ply = 0;
}

// The console's C and xboard's white/black hand the move to the other side between
// game moves; the position must stay one the generator and the take-backs can work on.
void play(const char* text) {
    std::string move = text;
    ASSERT_EQ(enter_move(move.data()), 1) << text;
}

// Every move of the side to move made and taken back, the position checked both ways.
void expect_every_move_consistent(const char* when) {
    gen_moves();
    const PositionSnapshot before = take_snapshot();
    for (int i = tree.list_start[tree.ply]; i < tree.list_start[tree.ply + 1]; ++i) {
        make_move(i);
        EXPECT_EQ(position_inconsistency(), "") << when << ", move " << i - tree.list_start[tree.ply];
        take_back();
        EXPECT_TRUE(take_snapshot() == before) << when << ", move " << i - tree.list_start[tree.ply];
    }
}

TEST(SideFlip, FlipAfterADoubleStepLeavesNoEnPassantForTheMover) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    play("e2e4");  // e3 is the en passant square, Black's to use
    flip_side();
    EXPECT_EQ(pos.ep_square, 0);
    EXPECT_EQ(position_inconsistency(), "");
    expect_every_move_consistent("white to move again after e2e4");
}

TEST(SideFlip, TakeBackAfterAFlipRestoresTheMoversPosition) {
    struct Case {
        const char* fen;
        const char* move;
        int flips;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", 1},      // a capture, then C
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", 2},      // flipped there and back
        {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1g1", 1},       // castling
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8c", 1},       // a promotion
        {"4k3/8/8/8/2pP4/8/8/4K3 b - d3", "c4d3", 1},      // en passant by Black
    };
    for (const Case& c : cases) {
        setup(c.fen);
        const PositionSnapshot start = take_snapshot();
        play(c.move);
        for (int i = 0; i < c.flips; ++i) flip_side();
        take_back_move();
        EXPECT_TRUE(take_snapshot() == start) << c.fen << " " << c.move;
        EXPECT_EQ(position_inconsistency(), "") << c.fen << " " << c.move;
    }
}

// A check given, then the move handed back to the checking side: neither the engine
// nor a typed move may take the king.
TEST(SideFlip, NoKingIsTakenAfterAFlipLeavesItInCheck) {
    setup("4k3/8/8/8/8/8/8/R3K3 w - -");
    play("a1a8");
    flip_side();
    ASSERT_EQ(pos.side, WHITE);
    std::string capture = "a8e8";
    EXPECT_EQ(enter_move(capture.data()), 0);
    capture_stdout([] {
        depth_limit = 3;
        think(level_limits());
    });
    EXPECT_EQ(pos.board[E8], -KING);
    EXPECT_EQ(position_inconsistency(), "");
}

}  // namespace

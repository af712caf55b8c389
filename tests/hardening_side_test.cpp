// The console's C and xboard's white/black hand the move to the other side between
// game moves; the position must stay one the generator and the take-backs can work on.
#include <gtest/gtest.h>
#include <string>

#include "interface/console.h"
#include "interface/move_entry.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/game.h"
#include "search/think.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"

namespace {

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

TEST(HardeningSide, FlipAfterADoubleStepLeavesNoEnPassantForTheMover) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    play("e2e4");  // e3 is the en passant square, Black's to use
    flip_side();
    EXPECT_EQ(pos.ep_square, 0);
    EXPECT_EQ(position_inconsistency(), "");
    expect_every_move_consistent("white to move again after e2e4");
}

TEST(HardeningSide, TakeBackAfterAFlipRestoresTheMoversPosition) {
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
TEST(HardeningSide, NoKingIsTakenAfterAFlipLeavesItInCheck) {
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

// Terms that no set-up record can reach: they need a game in which the king or both
// rooks have moved without castling.
#include <gtest/gtest.h>

#include <string>

#include "eval/pieces_mg.h"
#include "position/board.h"
#include "position/fen.h"
#include "search/game.h"
#include "position/makemove.h"
#include "position/movegen.h"

namespace {
void play(const std::string& text) {
    tree.ply = 0;
    gen_moves();
    char a[3], b[3];
    for (int i = tree.list_start[0]; i < tree.list_start[1]; ++i)
        if (std::string(square_name(tree.moves[i].from, a)) + square_name(tree.moves[i].to, b) == text) {
            make_move(i);
            return;
        }
    FAIL() << text << " not generated";
}
}  // namespace

TEST(PlayedTerms, LostCastlingAfterTheKingOrBothRooksMoved) {
    init_game();
    const int at_home = king_mg<WHITE>(E1);
    for (const char* m : {"e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8"}) play(m);
    EXPECT_EQ(king_mg<WHITE>(E1), at_home - 20);  // back home, but the king has moved
    EXPECT_EQ(king_mg<BLACK>(E8), king_mg<WHITE>(E1));

    init_game();
    for (const char* m : {"a2a4", "a7a5", "a1a3", "a8a6", "a3a1", "a6a8"}) play(m);
    EXPECT_EQ(king_mg<WHITE>(E1), at_home);  // one rook moved: the other wing still castles
    for (const char* m : {"h2h4", "h7h5", "h1h3", "h8h6", "h3h1", "h6h8"}) play(m);
    EXPECT_EQ(king_mg<WHITE>(E1), at_home - 20);

    init_game();
    for (const char* m : {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1g1"}) play(m);
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(king_mg<WHITE>(G1), white_king_table_mg[G1]);  // castled: no penalty
}

TEST(PlayedTerms, RookShutInByTheUncastledKing) {
    init_game();
    for (const char* m : {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1f1", "e8f8", "f1g1"}) play(m);
    EXPECT_EQ(pos.white_castled, 0);
    EXPECT_EQ(rook_mg<WHITE>(H1), -80);
}

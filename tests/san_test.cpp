// Algebraic notation both ways: the moves the console reads as a person types them,
// the names the game record gives the moves, and the replay behind the record.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "interface/console.h"
#include "interface/game_record.h"
#include "interface/move_entry.h"
#include "interface/san.h"
#include "position/board.h"
#include "position/fen.h"
#include "support/position_check.h"

namespace {

std::string square_pair(const Move& m) {
    char a[3], b[3];
    return std::string(square_name(m.from, a)) + square_name(m.to, b);
}

// Pawns and pieces aim at the same squares: pawns on a4 and c4 and a bishop on a6 take
// on b5, knights on b3 and f3 reach d2, rooks on a1 and f1 reach d1, and the pawn on e7
// takes on f8.
constexpr const char* CROSSED = "5r1k/4P1pp/B7/1p1pp3/P1PP4/1N3N2/5PPP/R4RK1 w - - 0 1";
constexpr const char* EN_PASSANT = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr const char* CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* TWO_ROOKS_ON_A_FILE = "4k3/8/8/8/R7/8/8/R3K3 w - - 0 1";

struct TypedCase {
    const char* fen;
    const char* typed;
    TypedMove result;
    const char* squares;  // from and to of the move found
};

TEST(TypedMove, CaseTellsPawnsFromPiecesAndEveryFormIsRead) {
    const TypedCase cases[] = {
        {CROSSED, "axb5", TypedMove::Found, "a4b5"},    // the a-pawn
        {CROSSED, "cxb5", TypedMove::Found, "c4b5"},    // the c-pawn
        {CROSSED, "dxe5", TypedMove::Found, "d4e5"},
        {CROSSED, "d5", TypedMove::Illegal, ""},        // a pawn push is no capture
        {CROSSED, "Axb5", TypedMove::Found, "a6b5"},    // the bishop
        {CROSSED, "Ab5", TypedMove::Found, "a6b5"},     // the capture sign may be left out
        {CROSSED, "Cd2", TypedMove::Ambiguous, ""},
        {CROSSED, "Cbd2", TypedMove::Found, "b3d2"},
        {CROSSED, "Cfd2", TypedMove::Found, "f3d2"},
        {CROSSED, "Cb3-d2", TypedMove::Found, "b3d2"},  // the engine's own long form
        {CROSSED, "Pc4-c5", TypedMove::Found, "c4c5"},
        {CROSSED, "Pc4xb5", TypedMove::Found, "c4b5"},
        {CROSSED, "Ta3", TypedMove::Found, "a1a3"},
        {CROSSED, "Td1", TypedMove::Ambiguous, ""},
        {CROSSED, "Tfd1", TypedMove::Found, "f1d1"},
        {CROSSED, "exf8=D", TypedMove::Found, "e7f8"},
        {CROSSED, "exf8=C+", TypedMove::Found, "e7f8"},
        {CROSSED, "exf8T", TypedMove::Found, "e7f8"},
        {CROSSED, "exf8", TypedMove::Found, "e7f8"},    // no letter: a queen, as e7f8 is
        {CROSSED, "exf8=R", TypedMove::NotAMove, ""},   // no king comes of a promotion
        {CROSSED, "Cf3", TypedMove::Illegal, ""},
        {CROSSED, "Rg2", TypedMove::Illegal, ""},       // the square is the king's own pawn's
        {CROSSED, "Rh1", TypedMove::Found, "g1h1"},
        {CROSSED, "Bxb5", TypedMove::NotAMove, ""},     // English letters are not the console's
        {CROSSED, "e2-e4", TypedMove::NotAMove, ""},    // squares with no piece letter: refused as before
        {CROSSED, "O-O", TypedMove::Illegal, ""},
        {CROSSED, "", TypedMove::NotAMove, ""},
        {CROSSED, "x", TypedMove::NotAMove, ""},
        {CROSSED, "Cbd2xxxxxxxxxxxxxxxxxxxxxx", TypedMove::NotAMove, ""},
        {TWO_ROOKS_ON_A_FILE, "Ta2", TypedMove::Ambiguous, ""},
        {TWO_ROOKS_ON_A_FILE, "T4a2", TypedMove::Found, "a4a2"},
        {TWO_ROOKS_ON_A_FILE, "Ta1a2", TypedMove::Found, "a1a2"},
        {EN_PASSANT, "exd6", TypedMove::Found, "e5d6"},
        {CASTLING, "O-O", TypedMove::Found, "e1g1"},
        {CASTLING, "0-0-0", TypedMove::Found, "e1c1"},
        {CASTLING, "O-O-O#", TypedMove::Found, "e1c1"},  // a wrong suffix does not hide the move
        {CASTLING, "Re1-g1", TypedMove::Found, "e1g1"},
    };
    for (const TypedCase& c : cases) {
        setup(c.fen);
        const PositionSnapshot before = take_snapshot();
        const TypedMoveLookup found = find_typed_move(c.typed);
        EXPECT_EQ(found.result, c.result) << c.typed;
        if (c.result == TypedMove::Found) {
            EXPECT_EQ(square_pair(found.move), c.squares) << c.typed;
        }
        if (c.result == TypedMove::Ambiguous) {
            EXPECT_EQ(found.candidates.size(), 2u) << c.typed;
        }
        EXPECT_TRUE(take_snapshot() == before) << c.typed << ": the lookup changed the position";
    }
    setup(CROSSED);
    EXPECT_EQ(find_typed_move("exf8=C").move.promotion, KNIGHT);
    EXPECT_EQ(find_typed_move("exf8T").move.promotion, ROOK);
    EXPECT_EQ(find_typed_move("exf8").move.promotion, QUEEN);
}

struct NameCase {
    const char* fen;
    const char* coordinates;
    const char* spanish;
    const char* english;
};

TEST(MoveSan, NamesWithTheLeastDisambiguationAndTheCheckSigns) {
    const NameCase cases[] = {
        {CROSSED, "B3D2", "Cbd2", "Nbd2"},
        {CROSSED, "F1D1", "Tfd1", "Rfd1"},
        {CROSSED, "A1A3", "Ta3", "Ra3"},
        {CROSSED, "A4B5", "axb5", "axb5"},
        {CROSSED, "A6B5", "Axb5", "Bxb5"},
        {CROSSED, "E7F8C", "exf8=C", "exf8=N"},
        {CROSSED, "E7F8", "exf8=D#", "exf8=Q#"},  // the pawns on g7 and h7 box the king in
        {TWO_ROOKS_ON_A_FILE, "A4A2", "T4a2", "R4a2"},
        {TWO_ROOKS_ON_A_FILE, "A4A8", "Ta8+", "Ra8+"},
        {EN_PASSANT, "E5D6", "exd6", "exd6"},
        {CASTLING, "E1G1", "O-O", "O-O"},
        {CASTLING, "E1C1", "O-O-O", "O-O-O"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "A1A8", "Ta8#", "Ra8#"},
        {"7k/8/6QK/8/8/8/8/8 w - - 0 1", "G6G7", "Dg7#", "Qg7#"},
    };
    for (const NameCase& c : cases) {
        setup(c.fen);
        const std::vector<Move> legal = legal_moves();
        const PositionSnapshot before = take_snapshot();
        const std::string wanted = c.coordinates;
        const Move* move = nullptr;
        for (const Move& m : legal)
            if (coordinate_text(m) == wanted || (wanted.size() == 4 && coordinate_text(m) == wanted + "D"))
                move = &m;
        ASSERT_NE(move, nullptr) << c.coordinates;
        EXPECT_EQ(move_san(*move, legal, PieceLetters::Spanish), c.spanish);
        EXPECT_EQ(move_san(*move, legal, PieceLetters::English), c.english);
        EXPECT_TRUE(take_snapshot() == before) << c.coordinates;
    }
}

void enter(const char* coordinates) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s", coordinates);
    ASSERT_EQ(enter_move(buf), 1) << coordinates;
}

TEST(GameRecord, ReplaysTheGameAndLeavesEverythingAsItWas) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    for (const char* m : {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "d5c6", "d8a5", "c6b7"}) enter(m);
    // cxb7 uncovers the bishop's check; then a change of side, and White moves again.
    flip_side();
    for (const char* m : {"b7a8", "a5b5"}) enter(m);
    const PositionSnapshot before = take_snapshot();
    const std::vector<HistoryEntry> history(pos.game_history.begin(), pos.game_history.begin() + pos.game_ply);

    const GameRecord record = read_game_record();
    EXPECT_TRUE(take_snapshot() == before);
    EXPECT_TRUE(std::equal(history.begin(), history.end(), pos.game_history.begin(), [](const auto& a, const auto& b) {
        return a.from == b.from && a.to == b.to && a.key_low == b.key_low && a.key_high == b.key_high &&
               a.ep_square == b.ep_square && a.fifty == b.fifty;
    }));
    EXPECT_EQ(position_inconsistency(), "");
    EXPECT_EQ(record.start_fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_EQ(record_move_list(record, true),
              "1. e4 d5 2. exd5 Cf6 3. Ab5+ c6 4. dxc6 Da5 5. cxb7+ 6. bxa8=D+ Dxb5");
    EXPECT_EQ(record_move_list(record, false),
              "1. e4 d5 2. exd5 Nf6 3. Bb5+ c6 4. dxc6 Qa5 5. cxb7+ 6. bxa8=Q+ Qxb5");
    EXPECT_EQ(record.result, "*");
}

TEST(GameRecord, StartsFromASetUpPositionWithBlackToMove) {
    setup("8/8/8/8/8/2k5/4q3/K7 b - - 0 1");
    enter("e2b2");
    const GameRecord record = read_game_record();
    EXPECT_EQ(record.start_fen, "8/8/8/8/8/2k5/4q3/K7 b - - 0 1");
    EXPECT_EQ(record_move_list(record, true), "1... Db2#");
    EXPECT_EQ(record.result, "0-1");
    const std::string pgn = game_pgn(record);
    EXPECT_NE(pgn.find("[Result \"0-1\"]\n[SetUp \"1\"]\n[FEN \"8/8/8/8/8/2k5/4q3/K7 b - - 0 1\"]\n\n1... Qb2# 0-1\n"),
              std::string::npos)
        << pgn;
}

}  // namespace

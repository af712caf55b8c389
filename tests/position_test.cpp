#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "interface/console.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/fen_writer.h"
#include "search/game.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "position/perft.h"
#include "search/ordering.h"
#include "support/position_check.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

std::string move_text(const Move& m) {
    char a[3], b[3];
    std::string s = std::string(square_name(m.from, a)) + square_name(m.to, b);
    if (m.promotion) s += " pnbrq"[m.promotion];
    return s;
}

std::vector<Move> generated(void (*gen)()) {
    tree.ply = 0;
    gen();
    return {tree.moves.begin() + tree.list_start[0], tree.moves.begin() + tree.list_start[1]};
}

std::vector<std::string> texts(const std::vector<Move>& list) {
    std::vector<std::string> out;
    for (const Move& m : list) out.push_back(move_text(m));
    return out;
}

const Move* find(const std::vector<Move>& list, const std::string& text) {
    for (const Move& m : list)
        if (move_text(m) == text) return &m;
    return nullptr;
}

// Plays a move of the ply-0 list by its text; returns false when not generated.
bool play(const std::string& text) {
    tree.ply = 0;
    gen_moves();
    for (int i = tree.list_start[0]; i < tree.list_start[1]; ++i)
        if (move_text(tree.moves[i]) == text) {
            make_move(i);
            return true;
        }
    return false;
}

// Walks the whole pseudo-legal tree: after every make the key equals a fresh
// computation and every counter matches the board; every take back restores all.
void walk(int depth, int& checked) {
    if (depth == 0) return;
    const int in_check = attacked(pos.side == WHITE ? pos.white_king : pos.black_king, -pos.side);
    const std::uint64_t pinned = pinned_men();
    gen_moves();
    for (int i = tree.list_start[tree.ply]; i < tree.list_start[tree.ply + 1]; ++i) {
        const PositionSnapshot before = take_snapshot();
        make_move(i);
        // The quick legality tests must agree with the full attack test: along one ray,
        // from the pins, and with every man taken as possibly pinned.
        const int legal = last_move_legal();
        ASSERT_EQ(legal, !attacked(pos.side == WHITE ? pos.black_king : pos.white_king, pos.side)) << move_text(tree.moves[i]);
        ASSERT_EQ(made_move_legal(in_check, pinned), legal) << move_text(tree.moves[i]);
        ASSERT_EQ(made_move_legal(in_check, EVERY_MAN), legal) << move_text(tree.moves[i]);
        if (legal) {
            ASSERT_EQ(position_inconsistency(), "") << move_text(tree.moves[i]);
            // So must the check test that looks at the move alone.
            ASSERT_EQ(move_gives_check(), attacked(pos.side == WHITE ? pos.white_king : pos.black_king, -pos.side))
                << move_text(tree.moves[i]);
            walk(depth - 1, checked);
            ++checked;
        }
        take_back();
        ASSERT_TRUE(take_snapshot() == before) << "take back of " << move_text(tree.moves[i]);
    }
}

struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

constexpr PerftCase perft_cases[] = {
    {START, 5, 4865609},
    {KIWIPETE, 4, 4085603},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},         // king-side castling only
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},          // queen-side castling only
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},    // en passant
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},      // promotion with check
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},     // discovered check by en passant
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},           // under-promotions
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
};

}  // namespace

TEST(Perft, MatchesPublishedCounts) {
    for (const PerftCase& c : perft_cases) {
        setup(c.fen);
        EXPECT_EQ(perft(c.depth), c.nodes) << c.fen;
        EXPECT_EQ(pos.game_ply, 0);
    }
}

namespace {

// Node counts at every depth from 1, taken from an independent counter (Stockfish's
// go perft). perft counts its last two plies without making their moves, so depths 1 and
// 2 check those counts on the position itself and each further depth on the positions
// below it: a fault shows at the shallowest depth that reaches it.
struct PerftSeries {
    const char* fen;
    std::vector<std::uint64_t> nodes;  // depth 1, 2, ...
};

const PerftSeries perft_series[] = {
    {START, {20, 400, 8902, 197281}},
    {KIWIPETE, {48, 2039, 97862}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467}},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", {6, 264, 9467}},  // the same, mirrored
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890}},
    // En passant: taking would bare the king along the rank; the pinned pawn takes along
    // its pin; the capture takes the pawn that checks; a queen pins both pawns on the rank.
    {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", {6, 78, 528, 8288, 55203}},
    {"8/8/6k1/8/3Pp3/8/2B5/4K3 b - d3 0 1", {9, 105, 751, 9341, 64235}},
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", {9, 50, 379, 2369, 17879}},
    {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", {6, 136, 863, 20471, 117741}},
    {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", {13, 102, 1266, 10276, 135655}},
    // Promotions: seven pawns a ply from promoting; a pinned pawn that promotes by taking
    // its pinner; a promotion that checks.
    {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", {24, 496, 9483, 182838}},
    {"5b1k/4P3/8/8/8/K7/8/8 w - - 0 1", {9, 37, 435, 2972, 35864}},
    {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", {9, 40, 472, 2661, 38983}},
    // Castling: through, into and beside attacked squares, and with every right.
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", {26, 1141, 27826}},
    {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {26, 357, 9198, 142850}},
    {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", {25, 320, 8103, 124431}},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {26, 568, 13744, 314346}},
    // Discovered checks, stalemates and mates.
    {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", {29, 165, 5160, 31961}},
    {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", {2, 6, 13, 63, 382, 2217}},
    {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", {10, 25, 268, 926, 10857, 43261}},
    {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", {37, 183, 6559, 23527}},
};

void play_move(const Move& m) {
    if (pos.side == WHITE) make_move_as<WHITE>(m);
    else make_move_as<BLACK>(m);
}

// Plays random legal games and, at every position on the way, compares perft's counts of
// one ply and (every few moves) of two with the legal-move lists, which make and test
// every move.
void compare_with_legal_lists(const char* fen, unsigned seed, int games, int plies, int& compared) {
    std::mt19937 random(seed);
    for (int g = 0; g < games; ++g) {
        setup(fen);
        for (int p = 0; p < plies; ++p) {
            const std::vector<Move> legal = legal_moves();
            ASSERT_EQ(perft(1), legal.size()) << position_fen(WHITE);
            if (p % 4 == 0) {
                std::uint64_t below = 0;
                for (const Move& m : legal) {
                    play_move(m);
                    below += legal_moves().size();
                    take_back();
                }
                ASSERT_EQ(perft(2), below) << position_fen(WHITE);
            }
            ++compared;
            if (legal.empty()) break;
            play_move(legal[random() % legal.size()]);
            tree.ply = 0;  // a move of the game, as the front ends play it: the next search starts here
        }
    }
}

}  // namespace

TEST(Perft, CountsEveryDepthLikeAnIndependentCounter) {
    for (const PerftSeries& s : perft_series) {
        setup(s.fen);
        for (std::size_t d = 0; d < s.nodes.size(); ++d)
            EXPECT_EQ(perft(static_cast<int>(d) + 1), s.nodes[d]) << s.fen << " depth " << d + 1;
        EXPECT_EQ(pos.game_ply, 0);
        EXPECT_EQ(position_inconsistency(), "") << s.fen;
    }
}

TEST(Perft, CountsAgreeWithTheLegalMoveListsThroughRandomGames) {
    int compared = 0;
    for (const char* fen : {START, KIWIPETE, "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", "8/8/8/K2pP2r/8/8/8/7k w - d6 0 1"}) {
        compare_with_legal_lists(fen, 2027, 30, 200, compared);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(compared, 10000);
}

TEST(MakeMove, KeysCountersAndTakeBackStayExactOverWholeTrees) {
    for (const char* fen : {START, KIWIPETE, "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
                            "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
                            "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1"}) {
        setup(fen);
        ASSERT_EQ(position_inconsistency(), "");
        int checked = 0;
        walk(3, checked);
        EXPECT_GT(checked, 1000) << fen;
    }
}

TEST(MakeMove, RecordsAndUndoesEachKindOfMove) {
    setup(START);
    init_game();  // every touched mark at 0
    const std::uint64_t start_key = pos.hash_key;
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(pos.ep_square, 45);
    EXPECT_EQ(pos.fifty, 0);
    EXPECT_EQ(pos.touched[35], 1);
    EXPECT_EQ(pos.touched[55], 1);
    EXPECT_EQ(pos.game_ply, 1);
    const HistoryEntry& e = pos.game_history[0];
    EXPECT_EQ((std::uint64_t{e.key_high} << 32) | e.key_low, start_key);
    EXPECT_EQ(e.from, 35);
    EXPECT_EQ(e.to, 55);
    EXPECT_EQ(e.fifty + e.ep_capture + e.ep_square + e.captured + e.promotion + e.castle, 0);
    ASSERT_TRUE(play("g8f6"));
    EXPECT_EQ(pos.ep_square, 0);
    EXPECT_EQ(pos.fifty, 1);

    setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const int g1_before = pos.touched[G1];
    ASSERT_TRUE(play("e1g1"));
    EXPECT_EQ(pos.board[G1], KING);
    EXPECT_EQ(pos.board[F1], ROOK);
    EXPECT_EQ(pos.board[H1], EMPTY);
    EXPECT_EQ(pos.board[E1], EMPTY);
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.touched[E1], 1);
    EXPECT_EQ(pos.touched[G1], g1_before + 1);
    EXPECT_EQ(pos.touched[H1], 0);  // the rook's squares keep their marks
    take_back();
    EXPECT_EQ(pos.board[H1], ROOK);
    EXPECT_EQ(pos.board[E1], KING);
    EXPECT_EQ(pos.white_castled, 0);

    setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
    ASSERT_TRUE(play("e5d6"));
    EXPECT_EQ(pos.board[64], EMPTY);
    EXPECT_EQ(pos.black_material, 0);
    EXPECT_EQ(pos.black_pawns, 0);
    EXPECT_EQ(pos.fifty, 0);
    take_back();
    EXPECT_EQ(pos.board[64], -PAWN);
    EXPECT_EQ(pos.black_pawns, 1);

    setup("4k3/1P6/8/8/8/8/8/4K3 w - -");
    ASSERT_TRUE(play("b7b8q"));
    EXPECT_EQ(pos.white_pieces, 1);
    EXPECT_EQ(pos.white_pawns, 0);
    EXPECT_EQ(pos.white_material, 1030);
    take_back();
    EXPECT_EQ(pos.white_pieces, 0);
    EXPECT_EQ(pos.white_pawns, 1);
    EXPECT_EQ(pos.white_material, 100);
}

TEST(MoveGen, StartPositionOrderAndScores) {
    setup(START);
    clear_ordering();
    const std::vector<std::string> white = {"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "a2a4", "b2b3",
                                            "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
                                            "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"};
    const auto list = generated(gen_moves);
    EXPECT_EQ(texts(list), white);
    for (const Move& m : list) EXPECT_EQ(m.score, 0);

    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    const std::vector<std::string> black = {"g8h6", "g8f6", "b8c6", "b8a6", "h7h6", "h7h5", "g7g6",
                                            "g7g5", "f7f6", "f7f5", "e7e6", "e7e5", "d7d6", "d7d5",
                                            "c7c6", "c7c5", "b7b6", "b7b5", "a7a6", "a7a5"};
    EXPECT_EQ(texts(generated(gen_moves)), black);
    EXPECT_TRUE(generated(gen_captures).empty());
    EXPECT_EQ(tree.list_start[1], tree.list_start[0]);
}

TEST(MoveGen, CaptureScoresFollowVictimAttackerAndPawnGuard) {
    struct Case {
        const char* fen;
        const char* move;
        int score;
    };
    const Case cases[] = {
        {"4k3/8/8/3q4/4P3/8/8/4K3 w - -", "e4d5", 66380},     // pawn takes queen
        {"4k3/2p5/3p4/8/8/8/8/3QK3 w - -", "d1d6", 40570},    // queen takes a pawn-guarded pawn
        {"4k3/8/3p4/8/8/8/8/3QK3 w - -", "d1d6", 50570},      // unguarded
        {"4k3/8/8/3b4/8/4N3/8/4K3 w - -", "e3d5", 54960},     // knight takes bishop
        {"r3k3/1P6/8/8/8/8/8/4K3 w - -", "b7a8n", 83380},     // knight promotion taking a rook
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8q", 60000},      // quiet queen promotion
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8r", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", 9000},      // en passant
    };
    clear_ordering();
    for (const Case& c : cases) {
        setup(c.fen);
        const auto list = generated(gen_moves);
        const Move* m = find(list, c.move);
        ASSERT_NE(m, nullptr) << c.fen << " " << c.move;
        EXPECT_EQ(m->score, c.score) << c.fen << " " << c.move;
    }
}

TEST(MoveGen, OrderingTablesRaiseQuietMoves) {
    setup(START);
    clear_ordering();
    ordering.hash_move = {G1, 46};
    ordering.pv[0][0] = {B1, 43};
    ordering.killer1[0] = {35, 55};
    ordering.killer2[0] = {34, 54};
    ordering.mate_killer[0] = {34, 54};  // the earlier row of the table wins
    ordering.history[PAWN + 7][31][41] = 77;
    const auto list = generated(gen_moves);
    EXPECT_EQ(find(list, "g1f3")->score, 90000);
    EXPECT_EQ(find(list, "b1c3")->score, 80000);
    EXPECT_EQ(find(list, "d2d4")->score, 70000);
    EXPECT_EQ(find(list, "e2e4")->score, 30000);
    EXPECT_EQ(find(list, "a2a3")->score, 77);
    ordering.hash_move = {0, 0};
    ordering.pv[0][0] = {0, 0};
    clear_ordering();
}

TEST(MoveGen, SpecialMoves) {
    // Both en passant captures, once each, right after the first pawn's moves.
    setup("4k3/8/8/2PpP3/8/8/8/4K3 w - d6");
    auto list = generated(gen_moves);
    int eps = 0;
    for (const Move& m : list)
        if (m.ep_capture) {
            ++eps;
            EXPECT_EQ(m.ep_capture, 64);
            EXPECT_EQ(m.captured, PAWN);
            EXPECT_EQ(m.score, 9000);
        }
    EXPECT_EQ(eps, 2);
    EXPECT_TRUE(generated(gen_captures).empty());  // no en passant in the quiescence list

    // A rook that has moved and come back has lost its castling.
    setup("4k3/8/8/8/8/8/8/4K2R w K -");
    ASSERT_TRUE(play("h1h2"));
    ASSERT_TRUE(play("e8d8"));
    ASSERT_TRUE(play("h2h1"));
    ASSERT_TRUE(play("d8e8"));
    EXPECT_EQ(find(generated(gen_moves), "e1g1"), nullptr);

    // Castling out of check is not generated; into check it is, and refused after the move.
    setup("4k3/8/8/8/8/8/8/r3K2R w K -");
    EXPECT_EQ(find(generated(gen_moves), "e1g1"), nullptr);
    setup("4k1r1/8/8/8/8/8/8/4K2R w K -");
    list = generated(gen_moves);
    ASSERT_NE(find(list, "e1g1"), nullptr);
    EXPECT_EQ(find(list, "e1g1")->castle, 1);
    ASSERT_TRUE(play("e1g1"));
    EXPECT_EQ(last_move_legal(), 0);

    // Promotions: queen, rook, bishop, knight for the push and for the capture.
    setup("3r3k/4P3/8/8/8/8/8/4K3 w - -");
    list = generated(gen_moves);
    std::vector<std::string> promos;
    for (const Move& m : list)
        if (m.promotion) promos.push_back(move_text(m));
    EXPECT_EQ(promos, (std::vector<std::string>{"e7e8q", "e7e8r", "e7e8b", "e7e8n", "e7d8q", "e7d8r",
                                                "e7d8b", "e7d8n"}));
}

TEST(MoveGen, CaptureGeneratorOrderAndScores) {
    setup("3n1n1k/4P3/8/8/8/8/8/4K3 w - -");
    auto list = generated(gen_captures);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"e7e8q", "e7f8q", "e7d8q"}));
    setup("4k3/8/8/3n4/4P3/8/8/4K3 w - -");
    EXPECT_EQ(find(generated(gen_captures), "e4d5")->score, 55020);
    setup("4k3/2p5/3p4/8/8/8/8/3QK3 w - -");
    EXPECT_EQ(find(generated(gen_captures), "d1d6")->score, 50570);  // no pawn-guard test here
    setup("r3k3/1P6/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(find(generated(gen_captures), "b7a8q")->score, 73380);
    setup("4k3/8/8/n7/8/P7/8/R3K3 w - -");
    EXPECT_TRUE(generated(gen_captures).empty());
}

// Counting uses the search's list without scores: same moves, same order, same fields.
TEST(MoveGen, UnscoredListMatchesTheScoredOne) {
    const char* fens[] = {START, KIWIPETE, "r3k2r/1P4P1/8/2q1n3/3P1b2/8/8/R3K2R w KQkq -",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6"};
    for (const char* fen : fens) {
        setup(fen);
        ordering.hash_move = {E1, G1};
        const std::vector<Move> scored = generated(gen_moves);
        const std::vector<Move> plain = generated(gen_moves_unscored);
        ordering.hash_move = {0, 0};
        ASSERT_EQ(plain.size(), scored.size()) << fen;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const Move& a = plain[i];
            const Move& b = scored[i];
            EXPECT_EQ(std::tie(a.from, a.to, a.captured, a.promotion, a.castle, a.ep_capture),
                      std::tie(b.from, b.to, b.captured, b.promotion, b.castle, b.ep_capture))
                << fen << " move " << i;
            EXPECT_EQ(a.score, 0) << fen << " move " << i;
        }
    }
}

namespace {

// Plays every move of the list just generated at this ply and calls visit() after each
// legal one.
template <typename Visit>
void for_each_legal_child(Visit visit) {
    for (int i = tree.list_start[tree.ply]; i < tree.list_start[tree.ply + 1]; ++i) {
        make_move(i);
        if (last_move_legal()) visit();
        take_back();
    }
}

// The capture list is built a kind of man at a time; the picks keep the order of a
// square-by-square scan only because captures by different kinds never tie. Check
// that over whole trees.
void check_capture_ties(int depth, int& lists) {
    gen_captures();
    std::vector<Move> list(tree.moves.begin() + tree.list_start[tree.ply], tree.moves.begin() + tree.list_start[tree.ply + 1]);
    ++lists;
    for (std::size_t a = 0; a < list.size(); ++a)
        for (std::size_t b = a + 1; b < list.size(); ++b)
            if (list[a].score == list[b].score) {
                ASSERT_EQ(std::abs(pos.board[list[a].from]), std::abs(pos.board[list[b].from]))
                    << move_text(list[a]) << " and " << move_text(list[b]) << " tie at " << list[a].score;
            }
    if (depth == 0) return;
    gen_moves();
    for_each_legal_child([&] { check_capture_ties(depth - 1, lists); });
}

}  // namespace

TEST(MoveGen, CapturesByDifferentKindsNeverTie) {
    for (const char* fen : {KIWIPETE, "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
                            "2r1r1k1/pp1q1ppp/2n1bn2/3p4/3P4/2NBPN2/PPQ2PPP/2R2RK1 w - - 0 1"}) {
        setup(fen);
        int lists = 0;
        check_capture_ties(2, lists);
        EXPECT_GT(lists, 100) << fen;
    }
}

// The quiescence search asks for captures worth more than a floor: the list is the
// full one without the cheap plain captures, in the same order, promotions kept.
namespace {

// The capture list may take the side's men by kind from the list two plies up, re-sorting
// only the squares the two moves in between wrote. One ply down the note two plies up is
// the other side's, so the same position's list there comes from a sort of every man:
// both lists must be the same, move for move and score for score. The first plies play
// every move (castling, double steps, en passant, quiet moves); below them the lines
// follow the capture list itself, as the quiescence search does, so the notes chain.
void check_capture_notes(int full_plies, int capture_plies, int& lists) {
    gen_captures();
    const std::vector<Move> from_note(tree.moves.begin() + tree.list_start[tree.ply], tree.moves.begin() + tree.list_start[tree.ply + 1]);
    ++tree.ply;
    gen_captures();
    const std::vector<Move> sorted(tree.moves.begin() + tree.list_start[tree.ply], tree.moves.begin() + tree.list_start[tree.ply + 1]);
    --tree.ply;
    ASSERT_EQ(texts(from_note), texts(sorted));
    for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(from_note[i].score, sorted[i].score);
    ++lists;
    if (full_plies > 0) {
        gen_moves_unscored();  // the counting list leaves the notes alone
        for_each_legal_child([&] { check_capture_notes(full_plies - 1, capture_plies, lists); });
    } else if (capture_plies > 0) {
        for_each_legal_child([&] { check_capture_notes(0, capture_plies - 1, lists); });
    }
}

}  // namespace

TEST(MoveGen, CaptureListsFromTheNoteTwoPliesUpMatchAFullSort) {
    struct Case {
        const char* fen;
        int full_plies, capture_plies;
    };
    // Castling both ways, promotions by capture, en passant, queens against rooks.
    constexpr Case cases[] = {{KIWIPETE, 1, 3},
                              {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 2, 3},
                              {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 2, 3},
                              {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 2, 3}};
    clear_ordering();
    for (const Case& c : cases) {
        setup(c.fen);
        int lists = 0;
        check_capture_notes(c.full_plies, c.capture_plies, lists);
        EXPECT_GT(lists, 100) << c.fen;
    }
}

TEST(MoveGen, CaptureFloorDropsOnlyCheapVictims) {
    const char* fens[] = {KIWIPETE, "r3k2r/1P4P1/8/2q1n3/3P1b2/8/8/R3K2R w KQkq -",
                          "rnb1kbnr/pp1ppppp/8/2p5/3qP3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq -"};
    for (const char* fen : fens) {
        for (int floor : {-1, 0, 100, 320, 330, 530, 1030, 5000}) {
            setup(fen);
            std::vector<std::string> expected;
            for (const Move& m : generated(gen_captures))
                if (m.promotion == QUEEN || material_value[m.captured] > floor) expected.push_back(move_text(m));
            tree.ply = 0;
            gen_captures(floor);
            const std::vector<Move> list(tree.moves.begin() + tree.list_start[0], tree.moves.begin() + tree.list_start[1]);
            EXPECT_EQ(texts(list), expected) << fen << " floor " << floor;
        }
    }
}

namespace {

// The lists checked against plain rules that share nothing with the generators' bit
// tricks: the quiescence list must be the full list's plain captures, a kind of man at
// a time, each kind's men in scan order and each man's directions in the quiescence
// order, scored by victim and attacker; and every score in the full list must come
// from the first ordering table that holds the move.
constexpr int quiescence_directions[7][8] = {
    {}, {11, 9, -11, -9}, {-21, -19, -12, -8, 8, 12, 19, 21}, {9, -9, -11, 11}, {1, -1, -10, 10},
    {1, -1, 9, -9, -10, 10, -11, 11}, {1, -1, 9, -9, -10, 10, -11, 11}};

int direction_rank(int kind, int from, int to) {
    for (int i = 0; i < 8; ++i) {
        const int d = quiescence_directions[kind][i];
        if (d == 0) continue;
        const int n = (to - from) / d;
        if ((to - from) % d == 0 && n >= 1 && n <= (kind == KNIGHT || kind == KING || kind == PAWN ? 1 : 7))
            return i;
    }
    return -1;
}

int expected_score(const Move& m, bool quiescence) {
    const MovePair remembered[] = {ordering.hash_move, ordering.pv[0][tree.ply], ordering.mate_killer[tree.ply], ordering.killer1[tree.ply], ordering.killer2[tree.ply]};
    const int table_scores[] = {90000, 80000, 70000, 30000, 20000};
    const int tables = quiescence ? 0 : m.captured && !m.ep_capture ? 3 : m.ep_capture ? 0 : 5;
    if (quiescence && remembered[1] == MovePair{m.from, m.to}) return 80000;
    for (int i = 0; i < tables; ++i)
        if (remembered[i] == MovePair{m.from, m.to}) return table_scores[i];
    if (m.ep_capture) return 9000;
    if (m.captured == 0) return ordering.history[pos.board[m.from] + 7][m.from][m.to];
    const int v = material_value[m.captured];
    const int a = material_value[std::abs(pos.board[m.from])];
    const bool guarded = pos.board[m.to + 9 * pos.side] == -pos.side * PAWN || pos.board[m.to + 11 * pos.side] == -pos.side * PAWN;
    return (!quiescence && a > v + 50 && guarded ? 40000 : 50000) + 16 * v - a;
}

void check_lists(int depth, int& lists) {
    // Remembered moves drawn from this node's own list, so that they hit.
    gen_moves_unscored();
    const int n = tree.list_start[tree.ply + 1] - tree.list_start[tree.ply];
    auto pick = [&](int k) {
        const Move& m = tree.moves[tree.list_start[tree.ply] + (k * 7 + lists) % n];
        return MovePair{m.from, m.to};
    };
    if (n > 0) {
        ordering.hash_move = pick(1);
        ordering.pv[0][tree.ply] = pick(2);
        ordering.mate_killer[tree.ply] = pick(3);
        ordering.killer1[tree.ply] = pick(4);
        ordering.killer2[tree.ply] = pick(5);
    }
    gen_moves();
    const std::vector<Move> full(tree.moves.begin() + tree.list_start[tree.ply], tree.moves.begin() + tree.list_start[tree.ply + 1]);
    for (const Move& m : full)
        if (m.promotion == 0) {
            ASSERT_EQ(m.score, expected_score(m, false)) << move_text(m);
        }

    bool promoting = false;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        promoting |= pos.board[sq] == pos.side * PAWN && (pos.side == WHITE ? sq > 80 : sq < 39);
    if (!promoting) {
        std::vector<Move> expected;
        for (const Move& m : full)
            if (m.captured && !m.ep_capture) expected.push_back(m);
        auto order = [](const Move& m) {
            const int kind = std::abs(pos.board[m.from]);
            return std::tuple(kind, pos.side * m.from, direction_rank(kind, m.from, m.to));
        };
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const Move& a, const Move& b) { return order(a) < order(b); });
        gen_captures();
        const std::vector<Move> quiet_free(tree.moves.begin() + tree.list_start[tree.ply], tree.moves.begin() + tree.list_start[tree.ply + 1]);
        ASSERT_EQ(texts(quiet_free), texts(expected));
        for (const Move& m : quiet_free) {
            ASSERT_EQ(m.captured, std::abs(pos.board[m.to])) << move_text(m);
            ASSERT_EQ(m.score, expected_score(m, true)) << move_text(m);
        }
        ++lists;
    }
    if (depth == 0) return;
    gen_moves_unscored();
    for_each_legal_child([&] { check_lists(depth - 1, lists); });
}

}  // namespace

TEST(MoveGen, ListsFollowThePlainRulesOverWholeTrees) {
    for (auto& plane : ordering.history)
        for (int from = 0; from < BOARD_CELLS; ++from)
            for (int to = 0; to < BOARD_CELLS; ++to) plane[from][to] = (from * 31 + to * 7) % 1000;
    // Pawns on both edge files, so that a capture wrapping round the board would show.
    for (const char* fen : {KIWIPETE, "r3k2r/p6p/1n4b1/P1p3pP/p1P3Pp/1B4N1/P6P/R3K2R w KQkq -",
                            "r3k2r/p6p/1n4b1/P1p3pP/p1P3Pp/1B4N1/P6P/R3K2R b KQkq -",
                            "2r1r1k1/pp1q1ppp/2n1bn2/3p4/3P4/2NBPN2/PPQ2PPP/2R2RK1 w - - 0 1"}) {
        setup(fen);
        int lists = 0;
        check_lists(2, lists);
        EXPECT_GT(lists, 100) << fen;
    }
    ordering.hash_move = {0, 0};
    ordering.pv[0].fill({0, 0});
    clear_ordering();
}

// The one lookup behind every move reader: a move between two squares is legal, absent,
// or would leave the mover's king attacked; of a pawn's promotions the one asked for.
TEST(MoveFinder, FindsTheMoveBetweenTwoSquaresAndJudgesIt) {
    constexpr auto sq = [](const char* name) { return square_of(name[0] - 'a' + 1, name[1] - '0'); };
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int promotion;
        MoveFound result;
        int promoted;  // the move found promotes to this (0: no promotion)
    };
    const Case cases[] = {
        {START, "e2", "e4", QUEEN, MoveFound::Legal, 0},
        {START, "e2", "e5", QUEEN, MoveFound::NoSuchMove, 0},
        {START, "e7", "e5", QUEEN, MoveFound::NoSuchMove, 0},               // Black's pawn, White to move
        {"4k3/8/8/8/8/8/4r3/4K3 w - -", "e1", "e2", QUEEN, MoveFound::Legal, 0},  // the rook taken
        {"4k3/8/8/8/8/8/3r4/4K3 w - -", "e1", "e2", QUEEN, MoveFound::LeavesKingAttacked, 0},
        {"4k3/8/8/8/8/8/4N3/4K2r w - -", "e1", "d1", QUEEN, MoveFound::LeavesKingAttacked, 0},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", KNIGHT, MoveFound::Legal, KNIGHT},
        {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7", "b8", QUEEN, MoveFound::Legal, QUEEN},
        // Black in check with White to move (the side handed over): the king is not taken.
        {"4k3/8/8/8/8/8/8/R3K2R w - -", "a1", "a8", QUEEN, MoveFound::Legal, 0},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        const PositionSnapshot before = take_snapshot();
        const MoveLookup found = find_move(sq(c.from), sq(c.to), c.promotion);
        EXPECT_EQ(found.result, c.result) << c.fen << " " << c.from << c.to;
        EXPECT_TRUE(take_snapshot() == before) << c.fen << " " << c.from << c.to;
        if (found.result == MoveFound::NoSuchMove) continue;
        EXPECT_EQ(tree.moves[found.index].from, sq(c.from));
        EXPECT_EQ(tree.moves[found.index].to, sq(c.to));
        EXPECT_EQ(tree.moves[found.index].promotion, c.promoted) << c.fen;
    }
    setup("4k3/8/8/8/8/8/8/R3K3 w - -");
    ASSERT_EQ(find_move(sq("a1"), sq("a8"), QUEEN).result, MoveFound::Legal);
    make_move(find_move(sq("a1"), sq("a8"), QUEEN).index);
    tree.ply = 0;
    flip_side();  // White again, Black's king in check on e8
    EXPECT_EQ(find_move(sq("a8"), sq("e8"), QUEEN).result, MoveFound::NoSuchMove) << "a king is never taken";
    for (const Move& m : legal_moves()) EXPECT_NE(m.captured, KING);
}

TEST(Attack, SquaresKingsAndPins) {
    setup(START);
    EXPECT_EQ(attacked(46, WHITE), 1);
    EXPECT_EQ(attacked(45, BLACK), 0);
    EXPECT_EQ(attacked(76, BLACK), 1);
    EXPECT_EQ(distance[21][98], 7);
    EXPECT_EQ(distance[25][36], 1);
    EXPECT_EQ(distance[25][25], 0);
    EXPECT_EQ(distance[21][28], 7);

    setup("8/8/8/3k4/8/8/8/3K4 w - -");
    EXPECT_EQ(attacked(55, BLACK), 1);  // next to the black king only
    EXPECT_EQ(attacked(35, BLACK), 0);
    setup("4k3/8/8/8/8/8/4R3/4K3 b - -");
    EXPECT_EQ(attacked(E8, WHITE), 1);
    setup("4k3/4r3/8/8/8/8/4R3/4K3 w - -");
    EXPECT_EQ(attacked(E8, WHITE), 0);  // a piece of either colour blocks the ray
    ASSERT_TRUE(play("e2d2"));          // the pinned rook leaves the file
    EXPECT_EQ(last_move_legal(), 0);
    setup("4k3/4r3/8/8/8/8/4R3/4K3 b - -");
    ASSERT_TRUE(play("e7d7"));
    EXPECT_EQ(last_move_legal(), 0);
}

// A pin needs the own man first on the line and a slider of that line's kind next.
TEST(Attack, PinnedMen) {
    struct Case {
        const char* fen;
        std::vector<int> pinned;
    };
    const Case cases[] = {
        {"4k3/4r3/8/8/8/8/4R3/4K3 w - -", {E1 + 10}},                   // along a file
        {"4k3/8/8/8/8/8/8/r2NK3 w - -", {D1}},                          // along a rank
        {"4k3/8/8/b7/8/8/3P4/4K3 w - -", {D1 + 10}},                    // along a diagonal
        {"4k3/8/8/r7/8/8/3P4/4K3 w - -", {}},                           // a rook on a diagonal pins nothing
        {"4k3/4q3/8/8/4P3/8/4N3/4K3 w - -", {}},                        // two own men shield each other
        {"4k3/4r3/8/8/8/8/4n3/4K3 w - -", {}},                          // an enemy man first is no pin
        {"q3k3/8/8/8/8/8/8/4K3 w - -", {}},                             // nothing between: no man to pin
        {"4k3/8/8/8/8/8/8/QR2K2q b - -", {}},                           // not the side to move's men
        {"3rkr2/8/8/8/8/8/3B1N2/4K3 w - -", {}},                        // sliders beside the lines
        {"4k3/4r3/8/1b6/8/3R4/4N3/r1B1K2q w - -", {C1, E1 + 10}},        // two pins; d3 is off every line
    };
    for (const Case& c : cases) {
        setup(c.fen);
        std::uint64_t expected = 0;
        for (int sq : c.pinned) expected |= square_mask(sq);
        EXPECT_EQ(pinned_men(), expected) << c.fen;
    }
}

TEST(Fen, FieldsCastlingAndUnmovedPieces) {
    setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(pos.ep_square, 45);
    EXPECT_EQ(pos.side, BLACK);
    EXPECT_EQ(pos.white_castled, 0);
    EXPECT_EQ(pos.black_castled, 0);
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        if (!on_board(sq)) continue;
        const bool home = sq == A1 || sq == B1 || sq == C1 || sq == E1 || sq == F1 || sq == G1 ||
                          sq == H1 || sq == A8 || sq == B8 || sq == C8 || sq == E8 || sq == F8 ||
                          sq == G8 || sq == H8;
        EXPECT_EQ(pos.touched[sq], home ? 0 : 1) << sq;
    }
    EXPECT_EQ(pos.white_material, 4190);
    EXPECT_EQ(pos.black_pieces, 7);
    EXPECT_EQ(pos.white_pawns, 8);
    EXPECT_EQ(pos.fifty, 0);
    EXPECT_EQ(pos.game_ply, 0);

    setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b - e3 0 1");
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.black_castled, 1);
    EXPECT_EQ(pos.touched[E1], 1);
    EXPECT_EQ(pos.touched[E8], 1);
    EXPECT_EQ(pos.touched[A1], 1);  // a corner rook without its letter has lost the right
    EXPECT_EQ(pos.touched[B1], 0);

    // "K" with both rooks at home: only the king side may castle.
    setup("4k3/8/8/8/8/8/8/R3K2R w K -");
    EXPECT_EQ(pos.touched[E1], 0);
    EXPECT_EQ(pos.touched[H1], 0);
    EXPECT_EQ(pos.touched[A1], 1);
    auto list = generated(gen_moves);
    EXPECT_NE(find(list, "e1g1"), nullptr);
    EXPECT_EQ(find(list, "e1c1"), nullptr);

    // A castling letter without its king and rook at home grants nothing.
    setup("4k3/8/8/8/8/8/8/3K3R w KQ -");
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.touched[E1], 1);
    EXPECT_EQ(pos.touched[H1], 1);

    // A record that ends after its placement keeps the side to move and grants no rights.
    setup("4k3/8/8/8/8/8/8/4K3 b - -");
    setup("4k3/8/8/8/8/8/8/R3K2R");
    EXPECT_EQ(pos.side, BLACK);
    EXPECT_EQ(pos.white_castled, 1);
    EXPECT_EQ(pos.ep_square, 0);

    // The move counters of a six-field record have no effect.
    setup("4k3/8/8/8/8/8/8/4K3 w - - 45 99");
    EXPECT_EQ(pos.fifty, 0);
    EXPECT_EQ(pos.game_ply, 0);
}

TEST(Fen, EnPassantFieldMustFitTheSideToMove) {
    struct Case {
        const char* fen;
        int ep;
    };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 74},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d3", 0},   // wrong rank for White to move
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6", 0},    // no pawn made the double step
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3", 44},
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d6", 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - 99999999999", 0},
    };
    for (const Case& c : cases) {
        setup(c.fen);
        EXPECT_EQ(pos.ep_square, c.ep) << c.fen;
    }
}

TEST(Fen, UnusableRecordsFallBackToTheStartPosition) {
    const char* bad[] = {
        "8/8/8/8/8/8/8/k7 w - -",                                      // no white king
        "rnbqkbnr/pppppppppppppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",   // a rank runs off the board
        "9/9/9/9/9/9/9/9k w - -",                                      // a digit 9 is no digit
        "KQQQQQQQ/QQQQQQQQ/QQQQQQQQ/8/8/8/8/7k w - -",                 // more men than an army
        "4k3/8/8/8/8/8/8/4K2K w - -",                                  // two white kings
        "4k3/4R3/8/8/8/8/8/4K3 w - -",                                 // Black, not to move, in check
        // ... by a rook, a knight, a bishop on lines where the board before had no man
        "k7/8/8/8/8/8/8/R3K3 w - -", "k7/8/1N6/8/8/8/8/4K3 w - -", "k7/8/8/8/8/8/6B1/4K3 w - -",
        "////////////////////////////////////////K7k w",
        // A pawn on either back rank: on its promotion rank the passer terms would look
        // past the board's edge, on its own first rank it would get a double step.
        "4k2P/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/p3K3 b - -",
        "4k2p/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/P3K3 w - -",
    };
    for (const char* fen : bad) {
        setup("4k3/8/8/8/8/8/8/4K3 b - -");
        testing::internal::CaptureStdout();
        setup_fen(fen);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "tellusererror Illegal position\n") << fen;
        EXPECT_EQ(pos.board, start_board) << fen;
        EXPECT_EQ(pos.side, WHITE);
        EXPECT_EQ(position_inconsistency(), "") << fen;
        EXPECT_EQ(find(generated(gen_moves), "e1g1"), nullptr);
    }
    // Pawns one step in from the back ranks are taken.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(setup_fen("4k3/p7/8/8/8/8/7P/4K3 w - -"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Fen, SquareNames) {
    setup(START);
    char buf[3];
    for (int sq : {0, 20, 30, 99, 39, 100})
        EXPECT_STREQ(square_name(sq, buf), "--") << sq;
    EXPECT_STREQ(square_name(55, buf), "e4");
    EXPECT_STREQ(square_name(21, buf), "a1");
    EXPECT_STREQ(square_name(98, buf), "h8");
}

TEST(Game, InitGameSetsTheStartPosition) {
    setup("4k3/8/8/8/8/8/8/4K3 b - -");
    init_game();
    EXPECT_EQ(pos.board, start_board);
    EXPECT_EQ(pos.white_king, E1);
    EXPECT_EQ(pos.black_king, E8);
    EXPECT_EQ(pos.side, WHITE);
    EXPECT_EQ(pos.ep_square + pos.fifty + pos.game_ply + pos.white_castled + pos.black_castled, 0);
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) EXPECT_EQ(pos.touched[sq], 0);
    EXPECT_EQ(position_inconsistency(), "");
}

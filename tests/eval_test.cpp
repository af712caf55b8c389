// The static evaluation: worked examples of each group of terms, the driver's phase,
// lazy exit, cache and routing, the special endgames, and colour-flip symmetry.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

#include "eval/development.h"
#include "eval/endgames.h"
#include "eval/eval.h"
#include "eval/eval_state.h"
#include "eval/pawns.h"
#include "eval/pieces_eg.h"
#include "eval/pieces_mg.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "search/game.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "support/position_check.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int FULL = 32000;

constexpr int sq(const char* name) { return square_of(name[0] - 'a' + 1, name[1] - '0'); }

// Sets a record up and runs one evaluation over the whole window, so that the scratch
// state (pawn files, counts, remembered squares) describes the position.
int eval_of(const char* fen) {
    setup(fen);
    return evaluate(-FULL, FULL);
}

bool cache_holds_position() {
    return eval_cache_matches(eval_cache_slot(pos.hash_key), pos.hash_key, pos.side);
}

// The same position seen from the other side: ranks mirrored, colours and side swapped.
std::string flip_fen(const std::string& fen) {
    std::string fields[6];
    int n = 0;
    for (char c : fen) {
        if (c == ' ') ++n;
        else fields[n] += c;
    }
    std::string ranks[8], placement;
    int r = 0;
    for (char c : fields[0]) {
        if (c == '/') ++r;
        else ranks[r] += c;
    }
    for (int i = 7; i >= 0; --i) placement += ranks[i] + (i ? "/" : "");
    auto swap_case = [](std::string s) {
        for (char& c : s) c = std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
        return s;
    };
    std::string castling = fields[2] == "-" ? "-" : swap_case(fields[2]);
    std::string ep = fields[3];
    if (ep != "-") ep[1] = static_cast<char>('9' - (ep[1] - '0'));
    return swap_case(placement) + (fields[1] == "w" ? " b " : " w ") + castling + " " + ep + " 0 1";
}

TEST(EvalDriver, InitialPositionIsLevelForEitherSide) {
    setup(START);
    init_game();  // nothing touched, nobody castled
    EXPECT_EQ(evaluate(-FULL, FULL), 0);
    int w = 0, b = 0;
    development_terms(w, b);
    EXPECT_EQ(w, -100);
    EXPECT_EQ(b, -100);
    EXPECT_EQ(scratch.white_development, 0);
    EXPECT_EQ(king_shelter(WHITE), 0);
    EXPECT_EQ(king_shelter(BLACK), 0);
    pos.side = BLACK;
    compute_key();
    EXPECT_EQ(evaluate(-FULL, FULL), 0);

    EXPECT_EQ(eval_of(START), 0);
    EXPECT_EQ(eval_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"), 0);
}

TEST(EvalDriver, PhaseMarginsAndLazyExit) {
    // A queen up with the window -50..50: the bare balance, counted as a short evaluation.
    setup("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    long shorts = eval_counts.short_evals, fulls = eval_counts.full_evals;
    EXPECT_EQ(evaluate(-50, 50), 1030);
    EXPECT_EQ(eval_counts.short_evals, shorts + 1);
    EXPECT_EQ(eval_counts.full_evals, fulls);
    EXPECT_FALSE(cache_holds_position());

    // Full material on both sides: margin 150.
    setup(START);
    shorts = eval_counts.short_evals;
    EXPECT_EQ(evaluate(151, 300), 0);
    EXPECT_EQ(eval_counts.short_evals, shorts + 1);
    evaluate(150, 300);
    EXPECT_EQ(eval_counts.short_evals, shorts + 1);

    // 1890 of pieces against none is still a middlegame, with margin 320.
    setup("8/8/8/4k3/8/8/8/1BR1KQ2 w - - 0 1");
    shorts = eval_counts.short_evals;
    fulls = eval_counts.full_evals;
    EXPECT_EQ(evaluate(-FULL, 1890 - 321), 1890);
    EXPECT_EQ(eval_counts.short_evals, shorts + 1);
    evaluate(-FULL, 1890 - 320);
    EXPECT_EQ(eval_counts.short_evals, shorts + 1);
    EXPECT_EQ(eval_counts.full_evals, fulls + 1);

    // 1720 is an endgame: two rooks and two bishops go to the lone-king mate,
    // 1720 - 99 (e5) - 12 x 4 + 300.
    fulls = eval_counts.full_evals;
    EXPECT_EQ(eval_of("8/8/8/4k3/8/8/8/RRBBK3 w - - 0 1"), 1873);
    EXPECT_EQ(eval_counts.full_evals, fulls);

    // Rook and two knights against a rook: an endgame, evaluated in full.
    fulls = eval_counts.full_evals;
    eval_of("8/8/8/3k4/8/8/8/KRNN3r w - - 0 1");
    EXPECT_EQ(eval_counts.full_evals, fulls + 1);
    EXPECT_EQ(scratch.black_piece_material, 530);
    EXPECT_EQ(scratch.white_piece_material, 1170);
}

// Set-up boards may hold more pawns than a game can (FEN setup takes up to sixteen men
// a side, board editing counts a piece put over another): the evaluation must stay
// inside its tables and score them the same for either colour.
TEST(EvalDriver, MoreThanEightPawnsAreScoredLikeEight) {
    struct Case {
        const char* white_view;
        const char* black_view;  // the same board with colours swapped, Black to move
    };
    const Case cases[] = {
        {"rn2k3/pppppppp/8/8/8/P7/PPPPPPPP/RN2K3 w - -", "rn2k3/pppppppp/p7/8/8/8/PPPPPPPP/RN2K3 b - -"},
        {"4k3/8/8/8/PPPPPPPP/PP6/8/RN2K3 w - -", "rn2k3/8/pp6/pppppppp/8/8/8/4K3 b - -"},
    };
    for (const Case& c : cases) {
        const int white = eval_of(c.white_view);
        EXPECT_EQ(position_inconsistency(), "") << c.white_view;
        EXPECT_EQ(eval_of(c.black_view), white) << c.white_view;
    }
}

TEST(EvalDriver, NoMatingPotentialIsADrawWithoutWork) {
    for (const char* fen : {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", "8/8/8/4k3/8/8/8/1N2K3 w - - 0 1",
                            "8/8/8/4k3/8/8/8/1NN1K3 b - - 0 1", "8/8/8/4k3/8/8/2n5/2B1K3 w - - 0 1"}) {
        setup(fen);
        const long shorts = eval_counts.short_evals, fulls = eval_counts.full_evals;
        EXPECT_EQ(evaluate(-FULL, FULL), 0) << fen;
        EXPECT_EQ(eval_counts.short_evals, shorts) << fen;
        EXPECT_EQ(eval_counts.full_evals, fulls) << fen;
        EXPECT_FALSE(cache_holds_position()) << fen;
    }
}

TEST(EvalDriver, CacheAnswersTheSamePositionAndSide) {
    setup("r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 4 5");
    const int first = evaluate(-FULL, FULL);
    const long fulls = eval_counts.full_evals;
    EXPECT_EQ(evaluate(-FULL, FULL), first);
    EXPECT_EQ(eval_counts.full_evals, fulls);

    // A matching entry is trusted as it stands.
    eval_cache_store(4321, pos.side);
    EXPECT_EQ(evaluate(-FULL, FULL), 4321);
    // The same key with the other side to move does not match.
    pos.side = -pos.side;
    EXPECT_NE(evaluate(-FULL, FULL), 4321);
    EXPECT_EQ(eval_counts.full_evals, fulls + 1);
    // An entry holding the empty score never matches.
    eval_cache_store(EVAL_CACHE_EMPTY, pos.side);
    EXPECT_NE(evaluate(-FULL, FULL), EVAL_CACHE_EMPTY);
    EXPECT_EQ(eval_counts.full_evals, fulls + 2);
}

// An entry keeps only the key bits its slot does not fix: every other bit of the key,
// and the side, still tell two positions of one slot apart, and a score of either sign
// comes back whole.
TEST(EvalDriver, CacheEntryTellsApartKeysOfOneSlot) {
    setup(START);  // the cache allocated
    constexpr std::uint64_t key = 0x9E3779B97F4A7C15ull;
    const EvalCacheEntry e = eval_cache_entry(key, BLACK, -12345);
    EXPECT_TRUE(eval_cache_matches(e, key, BLACK));
    EXPECT_EQ(eval_cache_score(e), -12345);
    EXPECT_EQ(eval_cache_score(eval_cache_entry(key, WHITE, 23456)), 23456);
    EXPECT_FALSE(eval_cache_matches(e, key, WHITE));
    for (int bit : {EVAL_CACHE_INDEX_BITS, 31, 32, 47, 63}) {
        const std::uint64_t other = key ^ (std::uint64_t{1} << bit);
        EXPECT_EQ(&eval_cache_slot(other), &eval_cache_slot(key)) << bit;
        EXPECT_FALSE(eval_cache_matches(e, other, BLACK)) << bit;
    }
    EXPECT_FALSE(eval_cache_matches(EvalCacheEntry{0}, 0, WHITE));
    EXPECT_FALSE(eval_cache_matches(EvalCacheEntry{0}, 0, BLACK));
}

TEST(EvalDriver, PawnlessAndOppositeBishopsScaleTheBalance) {
    eval_of("8/8/8/3k4/8/8/8/K1R1N2r w - - 0 1");  // rook and knight against rook: 320 / 4
    EXPECT_EQ(scratch.last_balance, 80);
    eval_of("8/8/8/3k4/8/8/8/K1R1R2r w - - 0 1");  // two rooks against one: kept
    EXPECT_EQ(scratch.last_balance, 530);
    eval_of("8/8/8/3k4/8/8/8/K1B1N2b b - - 0 1");  // bishop and knight against bishop, Black's view
    EXPECT_EQ(scratch.last_balance, -80);

    eval_of("4k3/pp6/8/3b4/8/8/PPP5/2B1K3 w - - 0 1");  // c1 dark, d5 light
    EXPECT_EQ(scratch.last_balance, 50);
    eval_of("4k3/pp6/8/4b3/8/8/PPP5/2B1K3 w - - 0 1");  // both dark
    EXPECT_EQ(scratch.last_balance, 100);
}

TEST(EvalDriver, UnstoppablePasserRace) {
    // White to move: the a-pawn needs 3 moves and the black king 4 steps to a8.
    EXPECT_EQ(eval_of("4k3/6p1/8/P7/8/8/6P1/6K1 w - - 0 1"), 647);
    EXPECT_EQ(scratch.white_unstoppable, 1);
    EXPECT_EQ(scratch.white_passer_distance, 3);
    EXPECT_EQ(scratch.last_white_terms - scratch.last_black_terms, 631 - 84);  // 420 of it for the race

    // Black to move: 4 moves against 4 steps is not enough.
    EXPECT_EQ(eval_of("4k3/6p1/8/P7/8/8/6P1/6K1 b - - 0 1"), -267);
    EXPECT_EQ(scratch.white_unstoppable, 0);
    EXPECT_EQ(scratch.white_passer_distance, 8);

    // From its second rank with both squares free the pawn saves a move.
    eval_of("7k/7p/8/8/8/8/1P6/K7 w - - 0 1");
    EXPECT_EQ(scratch.white_unstoppable, 1);
    EXPECT_EQ(scratch.white_passer_distance, 5);
    eval_of("7k/7p/8/8/8/1K6/1P6/8 w - - 0 1");  // b3 taken: no double step, one move more
    EXPECT_EQ(scratch.white_unstoppable, 0);
}

TEST(Development, CountsAndCentreAfterFirstMove) {
    setup(START);
    init_game();
    tree.ply = 0;
    gen_moves();
    for (int i = tree.list_start[0]; i < tree.list_start[1]; ++i)
        if (tree.moves[i].from == sq("e2") && tree.moves[i].to == sq("e4")) {
            make_move(i);
            break;
        }
    ASSERT_EQ(pos.board[sq("e4")], PAWN);
    int w = 0, b = 0;
    development_terms(w, b);
    EXPECT_EQ(scratch.white_development, 1);
    EXPECT_EQ(w, 10 - 80);
    EXPECT_EQ(b, -100);

    // Below 2220 of pieces on both sides the terms are skipped and the counts are 0.
    setup("r2qk2r/pppppppp/8/8/8/8/PPPPPPPP/R2QK2R w - - 0 1");
    scratch.white_development = scratch.black_development = 5;
    evaluate(-FULL, FULL);
    EXPECT_EQ(scratch.white_development, 0);
    EXPECT_EQ(scratch.black_development, 0);
    // A set-up position marks every square touched but the homes of unmoved minor
    // pieces and of castling pieces: only d2 and e2 count.
    eval_of(START);
    EXPECT_EQ(scratch.white_development, 2);
    EXPECT_EQ(scratch.black_development, 2);
}

struct ShelterCase {
    const char* fen;
    int colour, expected;
};

TEST(KingShelter, WorkedExamples) {
    const ShelterCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/5PPP/6K1 w - - 0 1", WHITE, 28},       // f2 g2 h2 at home
        {"r1b1kb1r/pppppppp/8/8/8/8/5PPP/6K1 w - - 0 1", WHITE, 14},       // 28 x 1720 / 3390
        {"rnbqkbnr/pppppp1p/8/8/8/8/5P1P/6K1 w - - 0 1", WHITE, -20},      // g-file open: -12 - 24 + 16
        {"4k2r/pppppp1p/8/8/8/8/5P1P/6K1 w - - 0 1", WHITE, -3},           // -20 x 530 / 3390
        {"r4k2/5ppp/8/8/8/8/5PPP/R4K2 w - - 0 1", WHITE, -2},              // f1: open e-file only
        {"r4k2/5ppp/8/8/8/8/5PPP/R4K2 w - - 0 1", BLACK, 2},               // f8: kingside shield
        {"rnkq1bnr/pppb4/8/8/6p1/8/5PPP/6K1 w - - 0 1", WHITE, -6},        // storm on g4: -18
        {"4k3/8/8/8/8/pp6/PPP5/1K1RQ3 w - - 0 1", WHITE, 0},               // no enemy pieces
        // b1 king: shield 8 + 16 - 8, open files -12 - 8; the kings on opposite wings
        // make a3 a storming pawn (-24), on neighbouring files a near pawn (-16).
        {"rn2k3/8/8/8/8/p7/1PP5/1K6 w - - 0 1", WHITE, (16 - 20 - 24) * 850 / 3390},
        {"rnk5/8/8/8/8/p7/1PP5/1K6 w - - 0 1", WHITE, (16 - 20 - 16) * 850 / 3390},
    };
    for (const ShelterCase& c : cases) {
        eval_of(c.fen);
        EXPECT_EQ(king_shelter(c.colour), c.expected) << c.fen;
    }
    // The storm counts only when both sides have castled.
    eval_of("rnkq1bnr/pppb4/8/8/6p1/8/5PPP/6K1 w - - 0 1");
    pos.black_castled = 0;
    EXPECT_EQ(king_shelter(WHITE), 12);
}

TEST(MiddlegamePieces, KnightAndBishopTerms) {
    eval_of(START);
    EXPECT_EQ(knight_mg<WHITE>(sq("b1")), -18);
    EXPECT_EQ(knight_mg<BLACK>(sq("g8")), -18);

    struct BishopCase {
        const char* fen;
        const char* square;
        int colour, mg, eg;
    };
    const BishopCase traps[] = {
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", "a7", WHITE, -280, -180},
        {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", "a7", WHITE, -140, -140},
        {"1B2k3/2p5/1p6/8/8/8/8/4K3 w - - 0 1", "b8", WHITE, -280, -180},
        {"4k3/5p1B/6p1/8/8/8/8/4K3 w - - 0 1", "h7", WHITE, -120, -180},
        {"4k3/7B/6p1/8/8/8/8/4K3 w - - 0 1", "h7", WHITE, -80, -140},
        {"4k3/8/8/8/8/1P6/b1P5/4K3 b - - 0 1", "a2", BLACK, -180, -180},
        {"4k3/8/8/8/8/6P1/5P1b/4K3 b - - 0 1", "h2", BLACK, -180, -180},
        {"4k3/8/8/8/8/6P1/7b/4K3 b - - 0 1", "h2", BLACK, -140, -140},
    };
    for (const BishopCase& c : traps) {
        setup(c.fen);
        const int s = sq(c.square);
        EXPECT_EQ(c.colour == WHITE ? bishop_mg<WHITE>(s) : bishop_mg<BLACK>(s), c.mg) << c.fen;
        EXPECT_EQ(c.colour == WHITE ? bishop_eg<WHITE>(s) : bishop_eg<BLACK>(s), c.eg) << c.fen;
    }
    // A hemmed bishop pays 50 and keeps its other terms: a6 -10, b7 and c8 seen
    // (no weight), mobility 2 -> -2, e8 at distance 4 -> 5.
    setup("4k3/8/B7/1p6/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(bishop_mg<WHITE>(sq("a6")), -50 - 10 - 2 + 5);

    // Black's h5 keeps -10 where the mirror of White's h4 would give -15.
    EXPECT_EQ(white_bishop_table[sq("h4")], -15);
    EXPECT_EQ(black_bishop_table[sq("h5")], -10);
    EXPECT_EQ(black_bishop_table[sq("h4")], white_bishop_table[sq("h5")]);
    EXPECT_EQ(black_bishop_table[sq("b7")], white_bishop_table[sq("b2")]);
}

TEST(MiddlegamePieces, RookQueenAndKingTerms) {
    // h1 rook beside the king on g1, h-pawn gone: -5, +10 near the g8 king, +10
    // half-open, h2..h6 seen: rook_mobility[5] = 4.
    eval_of("rnbq1rk1/pppppppp/8/8/8/8/PPPPPPP1/RNBQ2KR w - - 0 1");
    scratch.white_development = 6;
    EXPECT_EQ(rook_mg<WHITE>(sq("h1")), -5 + 10 + 10 + 4);
    pos.white_castled = 0;
    EXPECT_EQ(rook_mg<WHITE>(sq("h1")), -80);
    pos.white_castled = 1;
    scratch.white_development = 5;
    EXPECT_EQ(rook_mg<WHITE>(sq("h1")), -5);

    // Open d-file far from both kings: White's rook gets +30, Black's nothing.
    eval_of("3r2k1/ppp2ppp/8/8/8/8/PPP2PPP/3R2K1 w - - 0 1");
    scratch.white_development = scratch.black_development = 6;
    EXPECT_EQ(rook_mg<WHITE>(sq("d1")), 4 + 30 + 12 + rook_mobility[11]);
    EXPECT_EQ(rook_mg<BLACK>(sq("d8")), 4 + 12 + rook_mobility[11]);
    EXPECT_EQ(rook_eg<WHITE>(sq("d1")), 4 + 40 + 12 + rook_mobility[11]);
    EXPECT_EQ(rook_eg<BLACK>(sq("d8")), 4 + 12 + rook_mobility[11]);

    // Queen on d3: an early sortie costs 20 and nothing else; developed it sees 16
    // squares of weight 24 and stands 5 from the e8 king.
    eval_of("rnb1kbnr/pppppppp/8/8/8/3Q4/PPPPPPPP/RNB1KBNR w KQkq - 0 1");
    scratch.white_development = 5;
    EXPECT_EQ(queen_mg<WHITE>(sq("d3")), -20);
    scratch.white_development = 6;
    EXPECT_EQ(queen_mg<WHITE>(sq("d3")), 0 + 24 + queen_mobility[16] + 5);

    // Lost castling: the king's home touched, or both rook homes.
    setup(START);
    init_game();
    EXPECT_EQ(king_mg<WHITE>(sq("e1")), 10);
    pos.touched[sq("a1")] = 1;
    EXPECT_EQ(king_mg<WHITE>(sq("e1")), 10);
    pos.touched[sq("h1")] = 1;
    EXPECT_EQ(king_mg<WHITE>(sq("e1")), -10);
    EXPECT_EQ(king_mg<BLACK>(sq("g8")), 50);
}

TEST(MiddlegamePieces, RookPairsAndOutposts) {
    // Rooks doubled on the open d-file; on the seventh with the black king on g8.
    eval_of("3q2k1/pp3ppp/8/8/8/8/PP1R1PPP/2BR1QK1 w - - 0 1");
    EXPECT_EQ(rook_pairs_mg<WHITE>(), 30);
    eval_of("3q2k1/RR3ppp/8/8/8/8/5PPP/2B2QK1 w - - 0 1");
    EXPECT_EQ(rook_pairs_mg<WHITE>(), 40);

    // Knight on d5 supported by e4, no black pawn can chase it: 16 + 16 + 8.
    eval_of("r2qk2r/pp3ppp/8/3N4/4P3/8/PP3PPP/R2QK2R w - - 0 1");
    EXPECT_EQ(knight_outpost<WHITE>(sq("d5")), 40);
    // One black bishop and a light square: only half the support bonus.
    eval_of("r2qk2r/pp2bppp/8/3N4/4P3/8/PP3PPP/R2QK2R w - - 0 1");
    EXPECT_EQ(knight_outpost<WHITE>(sq("d5")), 24);
    // One black bishop and a dark square: the full bonus.
    eval_of("r2qk2r/pp2b1pp/8/4N3/3P4/8/PP3PPP/R2QK2R w - - 0 1");
    EXPECT_EQ(knight_outpost<WHITE>(sq("e5")), 40);
    // A pawn that can still chase it removes the base value: the f7 pawn for e5, the
    // c6 pawn for d5.
    eval_of("r2qk2r/pp2bppp/8/4N3/3P4/8/PP3PPP/R2QK2R w - - 0 1");
    EXPECT_EQ(knight_outpost<WHITE>(sq("e5")), 24);
    eval_of("r2qk2r/p4ppp/2p5/3N4/4P3/8/PP3PPP/R2QK2R w - - 0 1");
    EXPECT_EQ(knight_outpost<WHITE>(sq("d5")), 24);
}

struct PawnCase {
    const char* fen;
    const char* square;
    int colour, expected;
};

TEST(Pawns, MiddlegameExamples) {
    const PawnCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 1", "e4", WHITE, 25 + 4},
        {"rnbqkbnr/pppppppp/8/8/8/2P5/2P2PPP/RNBQKBNR w KQkq - 0 1", "c3", WHITE, -2 - 8 - 8},
        {"rnbqkbnr/pppppppp/8/8/8/2P5/2P2PPP/RNBQKBNR w KQkq - 0 1", "c2", WHITE, 5 - 8},
        {"rnbqk2r/p4ppp/3P4/8/8/8/4PPPP/RNBQKBNR w - - 0 1", "d6", WHITE, 16 + 100 + 10},
        {"r1bqk2r/p2n1ppp/3P4/8/8/8/4PPPP/RNBQKBNR w - - 0 1", "d6", WHITE, 16 + 100 - 50 + 10},
        // Defended passer on d5 (c4 behind it), Black with 5 pieces: 16 + 60 + 60 / 4.
        {"rnbqk2r/p4ppp/8/3P4/2P5/8/5PPP/RNBQKBNR w - - 0 1", "d5", WHITE, 16 + 60 + 15},
        // Backward d2: both neighbours' rearmost pawns ahead of it.
        {"rnbqkbnr/pppppppp/8/8/2P1P3/8/3P1PPP/RNBQKBNR w - - 0 1", "d2", WHITE, -20 - 10},
        // Backward d3 holds up c4 and e4 and cannot run: not blamed.
        {"rnbqkbnr/pppppppp/8/8/2P1P3/3P4/5PPP/RNBQKBNR w - - 0 1", "d3", WHITE, 10},
        // The black mirror of the passer on d6, and a doubled one that pays 10.
        {"rnbqkbnr/ppp5/8/8/8/3p4/P4PPP/RNBQK2R b - - 0 1", "d3", BLACK, 16 + 100 + 10},
        {"rnbqkbnr/pppp4/8/8/8/3p4/P4PPP/R1BQK2R b - - 0 1", "d3", BLACK, 16 - 10 + 130 + 10},
    };
    for (const PawnCase& c : cases) {
        eval_of(c.fen);
        const int s = sq(c.square);
        EXPECT_EQ(c.colour == WHITE ? pawn_mg<WHITE>(s) : pawn_mg<BLACK>(s), c.expected) << c.fen << " " << c.square;
    }
}

TEST(Pawns, EndgameRookBehindTheRunner) {
    // The white walk stops at rank 2: a rook on a1 is not seen, one on a2 is.
    eval_of("4k1n1/8/8/P7/8/8/8/R3K3 w - - 0 1");
    const int a1 = pawn_eg<WHITE>(sq("a5"));
    eval_of("4k1n1/8/8/P7/8/8/R7/4K3 w - - 0 1");
    EXPECT_EQ(pawn_eg<WHITE>(sq("a5")) - a1, 50);
    eval_of("4k1n1/8/8/P7/8/8/8/1R2K3 w - - 0 1");
    EXPECT_EQ(pawn_eg<WHITE>(sq("a5")), a1);

    // The black walk reaches rank 8.
    eval_of("r3k3/8/8/8/p7/8/8/4K1N1 b - - 0 1");
    const int a8 = pawn_eg<BLACK>(sq("a4"));
    eval_of("1r2k3/8/8/8/p7/8/8/4K1N1 b - - 0 1");
    EXPECT_EQ(a8 - pawn_eg<BLACK>(sq("a4")), 50);
    eval_of("R3k3/8/8/8/p7/8/8/4K1N1 b - - 0 1");  // an enemy rook behind it
    const int enemy_a8 = pawn_eg<BLACK>(sq("a4"));
    eval_of("1R2k3/8/8/8/p7/8/8/4K1N1 b - - 0 1");
    EXPECT_EQ(pawn_eg<BLACK>(sq("a4")) - enemy_a8, 50);
}

// The cached formation must give back, for both phases and both sides, what the pawn
// terms give one pawn at a time, the unstoppable-passer summary included, and the pawn
// files of the formation, on the first probe and on later hits after other men have moved.
template <int C>
void expect_cached_pawns_match(const PawnCacheEntry& e, const char* fen) {
    const auto summary = [] {
        return std::array<int, 4>{scratch.white_passer_distance, scratch.black_passer_distance, scratch.white_unstoppable, scratch.black_unstoppable};
    };
    const auto reset_summary = [] {
        scratch.white_passer_distance = scratch.black_passer_distance = 8;
        scratch.white_unstoppable = scratch.black_unstoppable = 0;
    };
    int direct_mg = 0, direct_eg = 0;
    reset_summary();
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        if (pos.board[s] != C * PAWN) continue;
        direct_mg += pawn_mg<C>(s);
        direct_eg += pawn_eg<C>(s);
    }
    const std::array<int, 4> direct_summary = summary();
    reset_summary();
    EXPECT_EQ(pawn_terms_mg<C>(e), direct_mg) << fen << (C == WHITE ? " white" : " black");
    EXPECT_EQ(pawn_terms_eg<C>(e), direct_eg) << fen << (C == WHITE ? " white" : " black");
    EXPECT_EQ(summary(), direct_summary) << fen << (C == WHITE ? " white" : " black");
}

TEST(Pawns, CachedFormationMatchesTheTerms) {
    const char* fens[] = {
        START,
        "rnbqkbnr/pppppppp/8/8/2P1P3/3P4/5PPP/RNBQKBNR w - - 0 1",
        "rnbqk2r/p4ppp/3P4/8/8/8/4PPPP/RNBQKBNR w - - 0 1",
        "rnbqkbnr/pppp4/8/8/8/3p4/P4PPP/R1BQK2R b - - 0 1",
        "4k1n1/8/8/P7/8/8/R7/4K3 w - - 0 1",
        "8/2p5/1p1k4/pP1p4/P2P3p/6pP/6P1/4K3 b - - 0 1",
        "8/5k2/3p4/2pP1p2/2P2P2/8/4K3/8 w - - 0 1",
        "r3k2r/1pp2pp1/p6p/3pP3/3P4/P6P/1PP2PP1/R3K2R w - - 0 1",
        "r3k3/p7/8/4p3/3P4/8/7P/R3K3 w - - 0 1",  // candidates on the fourth ranks
        "k7/8/8/7P/8/8/6P1/K7 b - - 0 1",          // an unstoppable passer
        "4k3/3p4/8/3PP3/8/8/8/4K3 w - - 0 1",      // a guarded pawn that walks past its guard
        "6k1/8/8/2PP4/8/8/8/6K1 w - - 0 1",        // a duo of passers racing the king
        "4k3/8/8/3n4/3P2p1/8/6P1/4K3 b - - 0 1",   // passers blocked by a knight and a pawn
    };
    for (const char* fen : fens) {
        for (int round = 0; round < 2; ++round) {
            setup(fen);
            if (round == 1) {  // the same pawns behind a different piece placement
                tree.ply = 0;
                gen_moves();
                bool moved = false;
                for (int i = tree.list_start[0]; i < tree.list_start[1] && !moved; ++i) {
                    const Move m = tree.moves[i];
                    if (m.captured != 0 || pos.board[m.from] == PAWN || pos.board[m.from] == -PAWN) continue;
                    make_move(i);
                    moved = last_move_legal() != 0;
                    if (!moved) take_back();
                }
                ASSERT_TRUE(moved) << fen;
            }
            std::uint64_t white_bits = 0, black_bits = 0;
            for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
                if (pos.board[s] == PAWN) white_bits |= square_mask(s);
                if (pos.board[s] == -PAWN) black_bits |= square_mask(s);
            }
            scratch.white_pawn_rank.fill(0);
            scratch.black_pawn_rank.fill(0);
            const PawnCacheEntry& e = pawn_cache_probe(white_bits, black_bits);
            for (int f = 1; f <= 8; ++f) {
                int white_rear = NO_WHITE_PAWN, black_rear = NO_BLACK_PAWN;
                for (int r = 7; r >= 2; --r)
                    if (pos.board[square_of(f, r)] == PAWN) white_rear = r;
                for (int r = 2; r <= 7; ++r)
                    if (pos.board[square_of(f, r)] == -PAWN) black_rear = r;
                EXPECT_EQ(scratch.white_pawn_rank[f], white_rear) << fen << " file " << f;
                EXPECT_EQ(scratch.black_pawn_rank[f], black_rear) << fen << " file " << f;
            }
            EXPECT_EQ(scratch.white_pawn_rank[0], NO_WHITE_PAWN);
            EXPECT_EQ(scratch.black_pawn_rank[9], NO_BLACK_PAWN);
            expect_cached_pawns_match<WHITE>(e, fen);
            expect_cached_pawns_match<BLACK>(e, fen);
        }
    }
}

TEST(EndgamePieces, OppositionAndQueen) {
    eval_of("8/8/4k3/8/4K3/8/8/8 w - - 0 1");
    EXPECT_EQ(king_eg<WHITE>(sq("e4")), 30 - 20);
    EXPECT_EQ(king_eg<BLACK>(sq("e6")), 20 + 20);
    setup("8/8/4k3/8/4K3/8/8/R7 w - - 0 1");  // one piece still keeps the rule
    EXPECT_EQ(king_eg<WHITE>(sq("e4")), 10);
    setup("8/8/4k3/8/4K3/8/8/RN6 w - - 0 1");
    EXPECT_EQ(king_eg<WHITE>(sq("e4")), 30);
    setup("8/8/8/8/2k1K3/8/8/8 b - - 0 1");  // same rank, two files apart, Black to move
    EXPECT_EQ(king_eg<BLACK>(sq("c4")), 20 - 20);
    EXPECT_EQ(king_eg<WHITE>(sq("e4")), 30 + 20);

    // Queen on a7: 20 + 10 on the seventh, table -20, 20 squares seen (a8, a6..a1,
    // b7..h7, b8, b6..f2) of weight 8 (c5, d4, e3), 6 from the g8 king.
    setup("6k1/Q7/8/8/8/8/8/6K1 w - - 0 1");
    EXPECT_EQ(queen_eg<WHITE>(sq("a7")), 30 - 20 + 8 + queen_mobility[20] + queen_tropism[6]);
    setup("6k1/8/8/8/8/8/q7/6K1 b - - 0 1");
    EXPECT_EQ(queen_eg<BLACK>(sq("a2")), 30 - 20 + 8 + queen_mobility[20] + queen_tropism[6]);
}

struct EndgameCase {
    const char* fen;
    int expected;
    bool cached;
};

TEST(SpecialEndgames, WorkedExamples) {
    const EndgameCase cases[] = {
        {"8/8/8/8/7R/8/2K5/k7 w - - 0 1", 806, true},             // 530 - 0 - 24 + 300
        {"8/8/8/8/7R/8/2K5/k7 b - - 0 1", -806, true},
        {"8/8/8/8/8/2K5/8/k1B1N3 w - - 0 1", 650 - 24, true},     // dark bishop, a1 corner
        {"8/8/8/8/8/5K2/8/2B1N2k w - - 0 1", 650 - 200 - 24, true},
        {"8/8/8/8/8/8/1kp5/4K2Q w - - 0 1", 0, true},             // c-pawn on its seventh
        {"8/8/8/8/8/8/1k1p4/6KQ w - - 0 1", 850 - 100, true},
        {"7k/8/7P/8/8/8/8/K1B5 w - - 0 1", 400 + 120, true},      // h8 dark, dark bishop
        {"7k/8/7P/8/8/8/8/KB6 w - - 0 1", 0, true},               // wrong bishop
        {"8/8/k7/4P3/8/b7/8/2B1K3 w - - 0 1", -15 + 100 + 100 - 100, true},  // a3 covers e7
        {"8/8/k7/4P3/8/1b6/8/2B1K3 w - - 0 1", 5, true},          // opposite bishops, b3 covers e6
        {"8/8/8/2k5/8/8/8/K2R3b w - - 0 1", 10 * (-4 - 5) - 64 + 230, true},
        {"7r/8/8/3k4/8/8/8/K6R w - - 0 1", 0 - 99, true},          // equal: the more central king
        {"4k3/8/4K3/8/4P3/8/8/8 w - - 0 1", 480, false},          // k = p + 2
        {"4k3/8/4K3/8/4P3/8/8/8 b - - 0 1", -480, false},
        {"2k5/4K3/4P3/8/8/8/8/8 w - - 0 1", 0, false},            // k = 7 = p + 1
        {"3k4/8/3KP3/8/8/8/8/8 w - - 0 1", 0, false},             // k = p = 6, kings in opposition
        {"1k6/8/3KP3/8/8/8/8/8 w - - 0 1", 520, false},           // the pawn outruns the king
        {"k7/8/8/8/8/8/P7/K7 w - - 0 1", 0, false},               // rook's pawn, defender in the corner
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", 440, false},             // rook's pawn that wins the race
    };
    for (const EndgameCase& c : cases) {
        setup(c.fen);
        const long fulls = eval_counts.full_evals;
        EXPECT_EQ(evaluate(-FULL, FULL), c.expected) << c.fen;
        EXPECT_EQ(eval_counts.full_evals, fulls) << c.fen;
        EXPECT_EQ(cache_holds_position(), c.cached) << c.fen;
    }
    // The routing matches the routine it names.
    setup("8/8/8/2k5/8/8/8/K2R3b w - - 0 1");
    EXPECT_EQ(one_piece_each(pos.side), 76);
    setup("4k3/8/4K3/8/4P3/8/8/8 w - - 0 1");
    EXPECT_EQ(king_pawn_king(pos.side), 480);
}

// Positions whose terms are all colour-symmetric: the flipped twin, with the other side
// to move, scores the same. Kings on the d- and e-files use the same centre rule, and
// no bishop, rook or pawn stands where one of the one-sided rules applies.
TEST(EvalSymmetry, FlippedPositionsScoreTheSame) {
    const char* positions[] = {
        START,
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 4 5",
        "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
        "r2qk2r/ppp2ppp/2n1bn2/3pp3/1b1PP3/2NB1N2/PPP2PPP/R1BQK2R b KQkq - 0 7",
        "4k3/pp3ppp/2n5/3p4/3P4/2N2N2/PP3PPP/4K3 w - - 0 1",
        "8/5pk1/6p1/8/3P4/5PK1/8/8 w - - 0 1",
        "8/2p2k2/1p6/1P2n3/8/4N3/5K2/8 b - - 0 1",
        "3k4/8/8/8/2B5/8/2P2K2/8 w - - 0 1",
        "2k5/8/3n4/8/8/8/3P4/3K2N1 w - - 0 1",
    };
    for (const char* fen : positions) {
        const int score = eval_of(fen);
        const std::string flipped = flip_fen(fen);
        EXPECT_EQ(eval_of(flipped.c_str()), score) << fen << " vs " << flipped;
    }
}

// The one-sided rules show up in the flipped twin: each pair differs by the named term.
TEST(EvalSymmetry, DocumentedAsymmetries) {
    // Black's bishop on h5 keeps -10, White's on h4 gets -15.
    const int white_h4 = eval_of("4k3/pp3ppp/8/8/7B/8/PP3PPP/4K3 w - - 0 1");
    EXPECT_EQ(eval_of("4k3/pp3ppp/8/7b/8/8/PP3PPP/4K3 b - - 0 1") - white_h4, 5);
    // A rook on an open file away from the enemy king: only White's earns +40.
    const int white_rook = eval_of("6k1/pp3ppp/8/8/8/8/PP3PPP/3R2K1 w - - 0 1");
    EXPECT_EQ(white_rook - eval_of("3r2k1/pp3ppp/8/8/8/8/PP3PPP/6K1 b - - 0 1"), 40);
    // Next to the enemy king both earn +40, and White's the +10 of the near file too.
    const int near_rook = eval_of("4k3/pp3ppp/8/8/8/8/PP3PPP/3RK3 w - - 0 1");
    EXPECT_EQ(near_rook - eval_of("3rk3/pp3ppp/8/8/8/8/PP3PPP/4K3 b - - 0 1"), 10);
}

}  // namespace

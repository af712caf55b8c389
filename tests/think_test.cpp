// The search driver on positions whose outcome is forced: mates found and announced,
// stalemate and resignation without a move, the single legal move, the time rule
// under an injected clock, pondering, and the console's exact lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <regex>
#include <string>

#include "interface/console_report.h"
#include "interface/xboard_report.h"
#include "eval/eval.h"
#include "interface/console.h"
#include "search/game.h"
#include "position/board.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"
#include "interface/settings.h"

namespace {

const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const WHITE_MATES_IN_ONE = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";  // Ra8#
const char* const BLACK_MATES_IN_ONE = "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";  // Ra1#
const char* const WHITE_MATES_IN_TWO = "7k/8/5K2/8/8/8/8/R7 w - - 0 1";         // Kg6 or Kf7, then the rook
const char* const BLACK_STALEMATED = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
const char* const BLACK_MATED = "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1";
const char* const WHITE_MATED = "8/8/8/8/8/6k1/6q1/7K w - - 0 1";
const char* const ONLY_KXG2 = "k7/8/8/8/8/8/6q1/7K w - - 0 1";
const std::string MOVE_TAIL = "                           \n ";  // 27 blanks

struct Limits {
    int depth = 10;
    int time = DEPTH_ONLY_TIME_LIMIT;
    int xboard = 1;
};

void prepare(const char* fen, Limits limits) {
    setup(fen);
    depth_limit = limits.depth;
    time_limit = limits.time;
    xboard_mode = limits.xboard;
    set_report(limits.xboard ? xboard_report() : console_report());
    test_mode = 0;
    ponder_enabled = 0;
    input_polling = 0;
    clock_source = monotonic_ms;
}

std::string think_on(const char* fen, Limits limits = {}) {
    prepare(fen, limits);
    const std::string out = capture_stdout([] { think(level_limits()); });
    xboard_mode = 0;
    return out;
}

TEST(Think, MateInOneIsPlayedAnnouncedAndEndsTheIterations) {
    struct Case {
        const char* fen;
        const char* out;
    };
    const Case cases[] = {
        {WHITE_MATES_IN_ONE, "move a1a8  \n1-0 {White mates}\n"},
        {BLACK_MATES_IN_ONE, "move a8a1  \n0-1 {Black mates}\n"},
    };
    for (const Case& c : cases) {
        const int mover = (prepare(c.fen, {}), pos.side);
        EXPECT_EQ(think_on(c.fen), c.out);
        EXPECT_EQ(search_thread.iteration_depth, 1) << "the mate found at depth 1 stops the search";
        EXPECT_EQ(pos.side, -mover);
        EXPECT_EQ(pos.game_ply, 1);
    }
}

TEST(Think, ConsoleMateInOneLinesByteForByte) {
    const std::string out = think_on(WHITE_MATES_IN_ONE, {.xboard = 0});
    // The rook's moves come first in the root list: along the first rank, then up the file.
    EXPECT_EQ(out.rfind(" Ply ( 1)  Analizando..(1) Ta1-b1 \r  ", 0), 0u) << out;
    EXPECT_NE(out.find(" Ply ( 1)  Analizando..(12) Ta1-a8 \r   Ply ( 1)  Analizando..(13) "), std::string::npos)
        << "the next root move's line is printed before the mate stops the search";
    EXPECT_EQ(out.find(" Ply ( 2)"), std::string::npos);

    char stats[512];
    const SearchThread& t = search_thread;
    std::snprintf(stats, sizeof stats,
                  "\n H-Almacenadas = %6d, H-probadas = %6d,   H-exito = %6d\n"
                  " nodos = %d, q-nodos = %d   total nodos = %d \n"
                  " Evaluaciones cortas = %ld,  Evaluaciones completas = %ld\n"
                  " nulos probados = %d, nulos exitos = %d  \n",
                  t.tt_stores, t.tt_probes, t.tt_hits, t.nodes, t.qnodes, t.nodes + t.qnodes,
                  eval_counts.short_evals, eval_counts.full_evals, t.null_tries, t.null_cutoffs);
    const std::string tail = "Mi jugada: Ta1-a8" + MOVE_TAIL + stats + " NEGRAS JUEGAN  \n\n" +
                             "\n blancas ganan JAQUE MATE   ";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(Think, LongerMatesAreAnnouncedOnTheConsoleOnly) {
    const std::string console = think_on(WHITE_MATES_IN_TWO, {.depth = 4, .xboard = 0});
    const std::string tail = "\n MATE en 1  ";
    EXPECT_EQ(console.substr(console.size() - tail.size()), tail) << console;
    const std::string xboard = think_on(WHITE_MATES_IN_TWO, {.depth = 4});
    EXPECT_TRUE(std::regex_match(xboard, std::regex("move [a-h][1-8][a-h][1-8]  \n"))) << xboard;
}

TEST(Think, GamesAlreadyOverMakeNoMove) {
    struct Case {
        const char* fen;
        int xboard;
        const char* out;  // the whole output, or its end when the console lists root moves
        bool whole;
    };
    const Case cases[] = {
        {BLACK_STALEMATED, 1, "1/2-1/2 {Stalemate}\n", true},
        {BLACK_STALEMATED, 0, "\n TABLAS AHOGADO!!...\n", true},
        {BLACK_MATED, 1, "1-0 {Black resigns}\n", true},
        {WHITE_MATED, 1, "0-1 {White resigns}\n", true},
        {BLACK_MATED, 0, "                           \n \nABANDONO!!\n", false},
    };
    // Any depth limit a front end may send: the iterations stop where the per-ply
    // tables end, and a mated side resigns instead of moving into check.
    for (const int depth : {3, INT_MAX, 65, -7})
        for (const Case& c : cases) {
            prepare(c.fen, {.depth = depth, .xboard = c.xboard});
            const PositionSnapshot before = take_snapshot();
            const std::string out = think_on(c.fen, {.depth = depth, .xboard = c.xboard});
            if (c.whole) {
                EXPECT_EQ(out, c.out) << c.fen << " depth " << depth;
            } else {
                const std::string end = c.out;
                ASSERT_GE(out.size(), end.size());
                EXPECT_EQ(out.substr(out.size() - end.size()), end) << depth;
                EXPECT_EQ(out.find("Mi jugada"), std::string::npos) << depth;
                EXPECT_EQ(out.find("Ply (65)"), std::string::npos) << depth;
            }
            EXPECT_EQ(take_snapshot(), before) << c.fen << " depth " << depth;
        }
    // A mate in one under the same limits is played at once.
    for (const int depth : {INT_MAX, 65}) {
        const std::string out = think_on(WHITE_MATES_IN_ONE, {.depth = depth});
        EXPECT_NE(out.find("move a1a8  \n1-0 {White mates}\n"), std::string::npos) << out;
    }
}

TEST(Think, ASingleLegalMoveStopsAfterIterationTwoAndAnEmptyBudgetStillSearches) {
    struct Case {
        int depth, time, last_iteration;
    };
    const Case cases[] = {
        {10, DEPTH_ONLY_TIME_LIMIT, 2},  // confirmed by the head move of iteration 2
        {10, 0, 2},                      // no budget: depth 1 alone, refused at 2
        {0, DEPTH_ONLY_TIME_LIMIT, 1},   // no depth: depth 1 alone
    };
    // The king's other moves are generated before the capture and are illegal.
    for (const Case& c : cases) {
        EXPECT_EQ(think_on(ONLY_KXG2, {.depth = c.depth, .time = c.time}), "move h1g2  \n")
            << c.depth << " " << c.time;
        EXPECT_EQ(search_thread.iteration_depth, c.last_iteration) << c.depth << " " << c.time;
    }
}

// A clock that moves on by a fixed step per iteration, so each iteration's start
// sees (depth - 1) steps elapsed.
int clock_step = 0;
std::int64_t clock_by_iteration() {
    return 5000000 + static_cast<std::int64_t>(clock_step) * (search_thread.iteration_depth - 1);
}

TEST(Think, NoIterationStartsOnceHalfTheBudgetIsSpent) {
    struct Case {
        int step, refused_iteration;
    };
    // A 40 s budget: iterations start before 20 s have passed, not at 20 s.
    for (const Case c : {Case{10000, 3}, Case{9999, 4}, Case{6667, 4}, Case{6666, 5}}) {
        prepare(START, {.depth = 64, .time = 40000});
        clock_step = c.step;
        clock_source = clock_by_iteration;
        search_thread.iteration_depth = 1;
        const std::string out = capture_stdout([] { think(level_limits()); });
        clock_source = monotonic_ms;
        xboard_mode = 0;
        EXPECT_EQ(search_thread.iteration_depth, c.refused_iteration) << "step " << c.step;
        EXPECT_EQ(search_thread.abort, 0);
        EXPECT_TRUE(std::regex_match(out, std::regex("move [a-h][1-8][a-h][1-8]  \n"))) << out;
    }
}

TEST(Think, PonderingPredictsTheReplyWithoutPlayingIt) {
    // Under the protocol the search on the opponent's time says nothing, not even at
    // a depth that prints thinking lines; the console shows its prediction.
    for (int xboard : {1, 0}) {
        prepare(START, {.depth = 5, .xboard = xboard});
        ponder_enabled = 1;
        const std::string out = capture_stdout([] { think(level_limits()); });
        ponder_enabled = 0;
        xboard_mode = 0;
        if (xboard) {
            EXPECT_TRUE(std::regex_match(
                out, std::regex("(5 -?\\d+ \\d+ \\d+    ([a-h][1-8]-[a-h][1-8] )+\n)+move [a-h][1-8][a-h][1-8]  \n")))
                << out;
        } else {
            // Our move with its statistics, then the predicted reply.
            const std::size_t first = out.find("Mi jugada: "), second = out.find("Mi jugada: ", first + 1);
            ASSERT_NE(second, std::string::npos) << out;
            EXPECT_LT(out.find(" nodos = ", first), second) << out;
            EXPECT_TRUE(std::regex_search(out.substr(second, 50), std::regex("^Mi jugada: [PCATDR][a-h][1-8][-x][a-h][1-8] {27}\n ")))
                << out;
        }
        EXPECT_TRUE(limits.pondering);
        EXPECT_EQ(pos.game_ply, 1);
        EXPECT_EQ(pos.side, BLACK);
        limits.pondering = false;
    }
    // The mated opponent's resignation still ends the game from the ponder search.
    prepare(WHITE_MATES_IN_ONE, {});
    ponder_enabled = 1;
    const std::string out = capture_stdout([] { think(level_limits()); });
    ponder_enabled = 0;
    xboard_mode = 0;
    limits.pondering = false;
    EXPECT_EQ(out, "move a1a8  \n1-0 {Black resigns}\n");
}

TEST(Think, AGameAtItsLengthLimitEndsDrawn) {
    for (int xboard : {1, 0}) {
        prepare(START, {.xboard = xboard});
        pos.game_ply = MAX_GAME_MOVES;
        const std::string out = capture_stdout([] { think(level_limits()); });
        EXPECT_EQ(out, xboard ? "1/2-1/2 {Game too long}\n" : "\n TABLAS: partida demasiado larga\n");
        EXPECT_EQ(pos.game_ply, MAX_GAME_MOVES);
        EXPECT_EQ(pos.side, WHITE);
        pos.game_ply = 0;
        xboard_mode = 0;
    }
}

}  // namespace

// Move and thinking lines in the xboard and console forms, byte for byte, with the
// clock injected so the times shown are known.
#include <gtest/gtest.h>

#include <string>

#include "interface/console_report.h"
#include "interface/san.h"
#include "interface/xboard_report.h"
#include "search/game.h"
#include "position/board.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"
#include "interface/settings.h"

namespace {

// Time that fake_clock hands out. Thinking::line sets it just before printing, so the elapsed time
// is exact on every run.
std::int64_t fake_now = 0;
std::int64_t fake_clock() { return fake_now; }

// Reads only two characters, so a pointer into the middle of a move text such as "e2e4" works too.
int sq(const char* name) { return square_of(name[0] - 'a' + 1, name[1] - '0'); }

// Row 0 of the principal variation from "e2e4 e7e5 ...".
void set_line(const std::vector<std::string>& line) {
    for (auto& row : ordering.pv) row.fill({0, 0});
    for (auto& row : ordering.pv_promotion) row.fill(0);
    for (std::size_t k = 0; k < line.size(); ++k) {
        ordering.pv[0][k] = {sq(line[k].c_str()), sq(line[k].c_str() + 2)};
        if (line[k].size() == 5) ordering.pv_promotion[0][k] = static_cast<std::uint8_t>(std::string(" pnbrq").find(line[k][4]));
    }
}

std::string move_text(const char* fen, Move m, int xboard) {
    setup(fen);
    tree.moves[0] = m;
    if (xboard) return capture_stdout([] { print_xboard_move(0); });
    return console_move_text(tree.moves[0]);
}

TEST(Output, MovesInBothForms) {
    const char* const promotion = "8/4P3/8/8/8/8/8/k3K3 w - - 0 1";
    const char* const castling = "4k3/8/8/8/8/8/8/4K2R w K - 0 1";
    const char* const en_passant = "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1";
    struct Case {
        const char* fen;
        Move m;
        const char* xboard;
        const char* console;
    };
    // The console names pieces by its own letters: C for a knight, D for a queen, R for a king, T
    // for a rook. En passant prints 'x' although e6 is empty, so the mark cannot come from the
    // target square alone.
    const Case cases[] = {
        {promotion, move_record(sq("e7"), sq("e8"), 0, KNIGHT, 0, 0, 0), "move e7e8n  \n", "Pe7-e8C"},
        {promotion, move_record(sq("e7"), sq("e8"), 0, QUEEN, 0, 0, 0), "move e7e8q  \n", "Pe7-e8D"},
        {castling, move_record(sq("e1"), sq("g1"), 0, 0, 1, 0, 0), "move e1g1  \n", "Re1-g1"},
        {en_passant, move_record(sq("d5"), sq("e6"), PAWN, 0, 0, sq("e5"), 0), "move d5e6  \n", "Pd5xe6"},
        {castling, move_record(sq("h1"), sq("h8"), 0, 0, 0, 0, 0), "move h1h8  \n", "Th1-h8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(move_text(c.fen, c.m, 1), c.xboard);
        EXPECT_EQ(move_text(c.fen, c.m, 0), c.console);
    }
}

class Thinking : public ::testing::Test {
protected:
    void SetUp() override {
        setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        clock_source = fake_clock;
        search_start = 1000000;
        search_thread.abort = 0;
        search_thread.nodes = 30000;
        search_thread.qnodes = 10000;
        set_line({"e2e4", "e7e5"});
    }
    void TearDown() override { clock_source = monotonic_ms; }
    // The thinking line that a new best move at this depth prints in either form.
    std::string line(int xboard, std::int64_t elapsed_ms, int depth, int score) {
        fake_now = search_start + elapsed_ms;
        const SearchReport& form = xboard ? xboard_report() : console_report();
        return capture_stdout([&] { form.new_best(depth, score, nullptr, 0); });
    }
    const std::string wipe = std::string(52, ' ') + "\r";
};

TEST_F(Thinking, XboardLineHasDepthScoreCentisecondsAndNodes) {
    EXPECT_EQ(line(1, 1230, 6, 35), "6 35 123 40000    e2-e4 e7-e5 \n");
    EXPECT_EQ(line(1, 9, 12, -250), "12 -250 0 40000    e2-e4 e7-e5 \n");
}

TEST_F(Thinking, XboardMateScoresCountMovesFromTheProtocolsBase) {
    struct Case {
        int score;
        const char* shown;
    };
    // The ply of the mate is 31999 minus the absolute score, and (ply + 1) / 2 gives the moves
    // added to 100000, under the score's sign. So 31902 is ply 97, 49 moves, 100049; -31995 is ply
    // 4, 2 moves, -100002.
    const Case cases[] = {
        {31998, "100001"},   // the move mates: ply 1
        {31996, "100002"},   // mate at ply 3, our second move
        {31902, "100049"},   // the farthest mate score, ply 97
        {31900, "31900"},    // the threshold itself is no mate
        {-31997, "-100001"}, // mated at ply 2, by the opponent's first move
        {-31995, "-100002"},
        {-31900, "-31900"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(1, 0, 9, c.score), std::string("9 ") + c.shown + " 0 40000    e2-e4 e7-e5 \n") << c.score;
    // The console keeps the plain number in pawns.
    EXPECT_EQ(line(0, 0, 9, 31998), wipe + " 9)   0: 0  319.98   40000 n/s  e2-e4 e7-e5 \n");
}

TEST_F(Thinking, PromotionsCarryTheirPieceOnlyInTheXboardLine) {
    setup("8/1k3P2/8/8/8/8/8/4K3 w - - 0 1");
    set_line({"f7f8n", "b7c7", "f8e6", "c7d6", "e6g7"});
    EXPECT_EQ(line(1, 0, 7, 500), "7 500 0 40000    f7-f8n b7-c7 f8-e6 c7-d6 e6-g7 \n");
    EXPECT_EQ(line(0, 0, 7, 500), wipe + " 7)   0: 0   5.00   40000 n/s  f7-f8 b7-c7 f8-e6 c7-d6 e6-g7 \n");
    set_line({"e1d2", "b7c6", "f7f8q"});
    EXPECT_EQ(line(1, 0, 7, 500), "7 500 0 40000    e1-d2 b7-c6 f7-f8q \n");
}

TEST_F(Thinking, XboardLinesOnlyWhenPostedAndNotWhilePondering) {
    post_thinking = 0;
    EXPECT_EQ(line(1, 0, 6, 35), "");
    EXPECT_EQ(line(0, 0, 6, 35), wipe + " 6)   0: 0   0.35   40000 n/s  e2-e4 e7-e5 \n") << "the console ignores nopost";
    post_thinking = 1;
    limits.pondering = true;
    EXPECT_EQ(line(1, 0, 6, 35), "");
    limits.pondering = false;
    EXPECT_EQ(line(1, 0, 6, 35), "6 35 0 40000    e2-e4 e7-e5 \n");
}

TEST_F(Thinking, ConsoleLineShowsMinutesSecondsPawnsAndRate) {
    struct Case {
        std::int64_t elapsed;
        int score;
        const char* text;
    };
    // Time is cut to whole seconds before the rate is taken: 2500 ms counts as 2 s, so 40000 / 2 =
    // 20000, and 61 s gives 655. Below one second there is nothing to divide by.
    const Case cases[] = {
        {1230, 35, " 6)   0: 1   0.35   40000 n/s  e2-e4 e7-e5 \n"},
        {2500, -120, " 6)   0: 2  -1.20   20000 n/s  e2-e4 e7-e5 \n"},
        {999, 0, " 6)   0: 0   0.00   40000 n/s  e2-e4 e7-e5 \n"},  // within a second: the total
        {60000, 35, " 6)   0:60   0.35     666 n/s  e2-e4 e7-e5 \n"},  // a minute is still 0:60
        {61000, 35, " 6)   1: 1   0.35     655 n/s  e2-e4 e7-e5 \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(line(0, c.elapsed, 6, c.score), wipe + c.text) << c.elapsed;
}

TEST_F(Thinking, LongLinesAreCutAndAStoppedSearchPrintsOnlyAConsoleLineEnd) {
    set_line({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7", "f1e1", "b7b5",
              "a4b3"});
    EXPECT_EQ(line(1, 0, 13, 20),
              "13 20 0 40000    e2-e4 e7-e5 g1-f3 b8-c6 f1-b5 a7-a6 b5-a4 g8-f6 e1-g1 f8-e7 f1-e1 \n");
    EXPECT_EQ(line(0, 0, 13, 20),
              wipe + "13)   0: 0   0.20   40000 n/s  e2-e4 e7-e5 g1-f3 b8-c6 f1-b5 a7-a6 b5-a4 \n");
    search_thread.abort = 1;
    EXPECT_EQ(line(1, 0, 13, 20), "") << "no empty line for a protocol reader";
    EXPECT_EQ(line(0, 0, 13, 20), "\n");
}

}  // namespace

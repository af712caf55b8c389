#include "interface/xboard_report.h"

#include <cstdio>

#include "interface/thinking_line.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/game.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"

namespace {

constexpr int XBOARD_LINE_MOVES = 11;           // principal-variation moves on a thinking line
constexpr long long XBOARD_MATE_BASE = 100000;  // the protocol's mate scores count moves from here

// A mate score in the protocol's convention: 100000 + N for a mate in N moves,
// -100000 - N when mated in N; other scores as they are.
long long protocol_score(int score) {
    if (score > MATE_THRESHOLD) return XBOARD_MATE_BASE + mate_moves(score);
    if (score < -MATE_THRESHOLD) return -XBOARD_MATE_BASE + mate_moves(score);
    return score;
}

void print_thinking(int depth, int score) {
    // A stopped iteration has no line to show, and a protocol reader takes no empty
    // line; a search on the opponent's time shows nothing, as its scores and line
    // are the opponent's; nopost silences the rest.
    if (abort_search || limits.pondering || !post_thinking) return;
    const long long total = search_nodes_total();  // every search thread's nodes
    const long long centis = (now_ms() - search_start) / 10;
    std::printf("%d %lld %lld %lld    ", depth, protocol_score(score), centis, total);
    print_root_line(XBOARD_LINE_MOVES, true);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void protocol_line(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

class XboardReport final : public SearchReport {
public:
    void new_best(int depth, int score, const RootMove*, int) const override {
        if (depth >= THINKING_FROM_DEPTH) print_thinking(depth, score);
    }
    void game_too_long() const override { protocol_line("1/2-1/2 {Game too long}\n"); }
    void stalemate() const override { protocol_line("1/2-1/2 {Stalemate}\n"); }
    void resignation() const override {
        protocol_line(pos.side == WHITE ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
    }
    // The predicted reply stays unsaid under the protocol: a front end reads every line
    // it gets, and the prediction is no move of ours.
    void chosen_move(int index) const override {
        if (!limits.pondering) print_xboard_move(index);
    }
    // A thinking line for the book's move, the move first so that a reader of the line
    // takes it as the expected line; nothing was searched, so depth, score, time and
    // nodes are 0.
    void book_move(int index) const override {
        if (limits.pondering || !post_thinking) return;
        const Move& m = tree.moves[index];
        char from[3], to[3];
        std::printf("0 0 0 0 %s%s", square_name(m.from, from), square_name(m.to, to));
        if (m.promotion != 0) std::putchar(protocol_piece_letters[m.promotion]);
        protocol_line(" (book)\n");
    }
    void mate_delivered() const override { protocol_line(pos.side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n"); }
};

const XboardReport reporter;

}  // namespace

const SearchReport& xboard_report() { return reporter; }

void print_xboard_move(int index) {
    const Move& m = tree.moves[index];
    char name[3];
    std::printf("move %s", square_name(m.from, name));
    std::printf("%s", square_name(m.to, name));
    if (m.promotion != 0) std::putchar(protocol_piece_letters[m.promotion]);
    std::fputs("  \n", stdout);
    std::fflush(stdout);
}

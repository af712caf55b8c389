#include "interface/xboard_report.h"

#include <algorithm>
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
#include "interface/settings.h"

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

void print_thinking_line(int depth, int score) {
    const long long total = search_nodes_total();  // every search thread's nodes
    const long long centis = (now_ms() - search_start) / 10;
    std::printf("%d %lld %lld %lld    ", depth, protocol_score(score), centis, total);
    print_root_line(XBOARD_LINE_MOVES, true);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void print_thinking(int depth, int score) {
    // A stopped iteration has no line to show, and a protocol reader takes no empty
    // line; a search on the opponent's time shows nothing, as its scores and line
    // are the opponent's; nopost silences the rest.
    if (search_thread.abort || limits.pondering || !post_thinking) return;
    print_thinking_line(depth, score);
}

void protocol_line(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

bool same_move(const RootMove& a, const MoveFields& b) { return a.from == b.from && a.to == b.to && a.promotion == b.promotion; }

// The root line of the engine's own search as it was last reported, and the hint.
// Written by the reporters on the thread that runs the search, read by the loop
// between searches.
struct HintState {
    RootMove line[2];
    int length = 0;
    RootMove hint;
};
HintState hints;

void note_line(const RootMove* line, int length) {
    hints.length = std::min(length, 2);
    std::copy(line, line + hints.length, hints.line);
}

class XboardReport final : public SearchReport {
public:
    void new_best(int depth, int score, const RootMove* line, int length) const override {
        if (!limits.pondering) note_line(line, length);
        if (depth >= THINKING_FROM_DEPTH) print_thinking(depth, score);
    }
    void final_result(const SearchLine& r) const override {
        if (!limits.pondering) note_line(r.moves.data(), r.length);
    }
    void game_too_long() const override { protocol_line("1/2-1/2 {Game too long}\n"); }
    void stalemate() const override { protocol_line("1/2-1/2 {Stalemate}\n"); }
    void resignation() const override {
        protocol_line(pos.side == WHITE ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
    }
    // The predicted reply stays unsaid under the protocol: a front end reads every line
    // it gets, and the prediction is no move of ours. It is kept for a hint.
    void chosen_move(int index) const override {
        if (limits.pondering) return;
        hints.hint = hints.length >= 2 && same_move(hints.line[0], tree.moves[index]) ? hints.line[1] : RootMove{};
        print_xboard_move(index);
    }
    // A thinking line for the book's move, the move first so that a reader of the line
    // takes it as the expected line; nothing was searched, so depth, score, time and
    // nodes are 0.
    void book_move(int index) const override {
        if (limits.pondering || !post_thinking) return;
        const Move& m = tree.moves[index];
        std::fputs("0 0 0 0 ", stdout);
        print_protocol_move(m.from, m.to, m.promotion);
        protocol_line(" (book)\n");
    }
    void mate_delivered() const override { protocol_line(pos.side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n"); }
};

const XboardReport reporter;

// What the status of an analysis counts: its legal root moves, and of them the ones
// begun in the iteration under way. Written on the searching thread (progress is the
// main thread's alone, as is the stop test that answers "."), read there too.
struct AnalysisStatus {
    std::vector<Move> root_moves;
    int depth = 0;
    int begun = 0;
    bool ended = false;
    long long end_centis = 0, end_nodes = 0;
};
AnalysisStatus status;

class XboardAnalysisReport final : public SearchReport {
public:
    void progress(int depth, int, int index) const override {
        if (depth != status.depth) {
            status.depth = depth;
            status.begun = 0;
        }
        const Move& m = tree.moves[index];
        const auto legal = [&](const Move& r) { return r.from == m.from && r.to == m.to && r.promotion == m.promotion; };
        if (std::any_of(status.root_moves.begin(), status.root_moves.end(), legal)) ++status.begun;
    }
    void new_best(int depth, int score, const RootMove* line, int length) const override {
        if (length > 0) hints.hint = line[0];
        if (!search_thread.abort) print_thinking_line(depth, score);
    }
    void final_result(const SearchLine& r) const override {
        if (r.length > 0) hints.hint = r.moves[0];
    }
};

const XboardAnalysisReport analysis_reporter;

}  // namespace

const SearchReport& xboard_report() { return reporter; }

void print_xboard_move(int index) {
    const Move& m = tree.moves[index];
    std::fputs("move ", stdout);
    print_protocol_move(m.from, m.to, m.promotion);
    std::fputs("  \n", stdout);
    std::fflush(stdout);
}

const SearchReport& xboard_analysis_report() { return analysis_reporter; }

void start_analysis_status(const std::vector<Move>& root_moves) {
    status = AnalysisStatus{};
    status.root_moves = root_moves;
}

void end_analysis_status() {
    status.ended = true;
    // With no legal move nothing was searched, and the clock and counts are another search's.
    if (status.root_moves.empty()) return;
    status.end_centis = (now_ms() - search_start) / 10;
    status.end_nodes = search_nodes_total();
}

void print_analysis_status() {
    const long long total = static_cast<long long>(status.root_moves.size());
    const long long centis = status.ended ? status.end_centis : (now_ms() - search_start) / 10;
    const long long nodes_so_far = status.ended ? status.end_nodes : search_nodes_total();
    const long long left = status.ended ? 0 : std::max(0LL, total - status.begun);
    std::printf("stat01: %lld %lld %d %lld %lld\n", centis, nodes_so_far, status.depth, left, total);
    std::fflush(stdout);
}

RootMove xboard_hint() { return hints.hint; }

void forget_xboard_hint() { hints = HintState{}; }

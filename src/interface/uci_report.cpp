#include "interface/uci_report.h"

#include <cstdint>
#include <cstdio>

#include "position/fen.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

// A score field: "cp S", or "mate N" in moves, negative when the side to move is mated.
void print_uci_score(int score) {
    if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) std::printf("mate %d", mate_moves(score));
    else std::printf("cp %d", score);
}

// One info line: depth, score (centipawns or moves to mate, then "lowerbound" for a
// bound), node count, rate, time, table use and the line. slot 0 prints no multipv
// field (a single line).
void print_uci_info(int depth, int score, int slot, const RootMove* line, int length, bool lower_bound = false) {
    const std::int64_t elapsed = now_ms() - search_start;
    const long long total = search_nodes_total();
    std::printf("info depth %d ", depth);
    if (slot > 0) std::printf("multipv %d ", slot);
    std::fputs("score ", stdout);
    print_uci_score(score);
    if (lower_bound) std::fputs(" lowerbound", stdout);
    std::printf(" nodes %lld nps %lld time %lld hashfull %d", total,
                elapsed > 0 ? total * 1000 / elapsed : total, static_cast<long long>(elapsed), tt_hashfull());
    if (length > 0) {
        std::fputs(" pv", stdout);
        char from[3], to[3];
        for (int k = 0; k < length; ++k) {
            std::printf(" %s%s", square_name(line[k].from, from), square_name(line[k].to, to));
            if (line[k].promotion != 0) std::putchar(protocol_piece_letters[line[k].promotion]);
        }
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

class UciReport final : public SearchReport {
public:
    // A root move whose search the stop cut short has no score to show.
    void new_best(int depth, int score, const RootMove* line, int length) const override {
        if (!search_thread.abort) print_uci_info(depth, score, 0, line, length);
    }
    void iteration_done(int depth, int score, const RootMove* line, int length) const override {
        print_uci_info(depth, score, 0, line, length);
    }
    void multipv_set(const SearchLine* lines, int count) const override {
        for (int k = 0; k < count; ++k)
            print_uci_info(lines[k].depth, lines[k].score, k + 1, lines[k].moves.data(), lines[k].length);
    }
    void book_move(int index) const override {
        const Move& m = tree.moves[index];
        std::fputs("info string book move ", stdout);
        print_protocol_move(m.from, m.to, m.promotion);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
    void final_result(const SearchLine& r) const override {
        print_uci_info(r.depth, r.score, 0, r.moves.data(), r.length, r.lower_bound);
    }
};

const UciReport reporter;

}  // namespace

const SearchReport& uci_report() { return reporter; }

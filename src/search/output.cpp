#include "search/output.h"

#include <cstdint>
#include <cstdio>

#include "search/game.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"
#include "search/threads.h"

namespace {

constexpr int CONSOLE_LETTERS = 7;      // console letters follow the xboard ones
constexpr int XBOARD_LINE_MOVES = 11;   // principal-variation moves on an xboard thinking line
constexpr int CONSOLE_LINE_MOVES = 7;   // and on a console one
constexpr long long XBOARD_MATE_BASE = 100000;  // the protocol's mate scores count moves from here

int kind_of(int code) { return code < 0 ? -code : code; }

// The root's line; with_promotion adds the promoted piece's letter after a promotion,
// which protocol readers need to parse the move (the console line never had it).
void print_line(int max_moves, bool with_promotion) {
    char from[3], to[3];
    for (int k = 0; k < max_moves && pv[0][k].from != 0; ++k) {
        std::printf("%s-%s", square_name(pv[0][k].from, from), square_name(pv[0][k].to, to));
        if (with_promotion && pv_promotion[0][k] != 0) std::putchar(piece_letters[pv_promotion[0][k]]);
        std::putchar(' ');
    }
}

// A mate score in the protocol's convention: 100000 + N for a mate in N moves,
// -100000 - N when mated in N; other scores as they are. A mate score s puts the mate
// at ply p = 31999 - |s| from the root, on the mating side's move N = (p + 1) / 2.
long long protocol_score(int score) {
    if (score > MATE_THRESHOLD) return XBOARD_MATE_BASE + (MATE_SCORE - score + 1) / 2;
    if (score < -MATE_THRESHOLD) return -XBOARD_MATE_BASE - (MATE_SCORE + score + 1) / 2;
    return score;
}

void print_xboard_thinking(int depth, int score) {
    const long long total = static_cast<long long>(nodes) + qnodes;
    const long long centis = (now_ms() - search_start) / 10;
    std::printf("%d %lld %lld %lld    ", depth, protocol_score(score), centis, total);
    print_line(XBOARD_LINE_MOVES, true);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

}  // namespace

Dialect output_dialect = Dialect::CONSOLE;

void print_side_banner() {
    if (xboard_mode) return;
    std::fputs(side == WHITE ? " BLANCAS JUEGAN \n\n" : " NEGRAS JUEGAN  \n\n", stdout);
}

void print_uci_score(int score) {
    if (score > MATE_THRESHOLD) std::printf("mate %d", (MATE_SCORE + 1 - score) / 2);
    else if (score < -MATE_THRESHOLD) std::printf("mate %d", -((MATE_SCORE + score) / 2));
    else std::printf("cp %d", score);
}

void print_uci_info(int depth, int score, int slot, const RootMove* line, int length) {
    const std::int64_t elapsed = now_ms() - search_start;
    const long long total = search_nodes_total();
    std::printf("info depth %d ", depth);
    if (slot > 0) std::printf("multipv %d ", slot);
    std::fputs("score ", stdout);
    print_uci_score(score);
    std::printf(" nodes %lld nps %lld time %lld hashfull %d", total,
                elapsed > 0 ? total * 1000 / elapsed : total, static_cast<long long>(elapsed), tt_hashfull());
    if (length > 0) {
        std::fputs(" pv", stdout);
        char from[3], to[3];
        for (int k = 0; k < length; ++k) {
            std::printf(" %s%s", square_name(line[k].from, from), square_name(line[k].to, to));
            if (line[k].promotion != 0) std::putchar(piece_letters[line[k].promotion]);
        }
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

void print_move(int index) {
    const Move& m = moves[index];
    char name[3];
    if (xboard_mode) {
        std::printf("move %s", square_name(m.from, name));
        std::printf("%s", square_name(m.to, name));
        if (m.promotion != 0) std::putchar(piece_letters[m.promotion]);
        std::fputs("  \n", stdout);
        std::fflush(stdout);
        return;
    }
    std::putchar(piece_letters[CONSOLE_LETTERS + kind_of(board[m.from])]);
    std::fputs(square_name(m.from, name), stdout);
    std::putchar(m.captured != 0 ? 'x' : '-');
    std::fputs(square_name(m.to, name), stdout);
    if (m.promotion != 0) std::putchar(piece_letters[CONSOLE_LETTERS + m.promotion]);
}

void print_thinking(int depth, int score) {
    if (xboard_mode) {
        // A stopped iteration has no line to show, and a protocol reader takes no empty
        // line; a search on the opponent's time shows nothing, as its scores and line
        // are the opponent's; nopost silences the rest.
        if (!abort_search && !pondering && post_thinking) print_xboard_thinking(depth, score);
        return;
    }
    if (abort_search) {
        std::fputs("\n", stdout);
        return;
    }
    const long long total = search_nodes_total();  // every search thread's nodes
    const long long elapsed = (now_ms() - search_start) / 1000;
    // Exactly one minute shows as 0:60; only beyond it do the minutes count.
    const long long minutes = elapsed > 60 ? elapsed / 60 : 0;
    const long long seconds = elapsed - 60 * minutes;
    std::fputs("                                                    \r", stdout);
    // Within the first second the rate is shown over one second: the node count itself.
    std::printf("%2lld)  %2lld:%2lld  %5.2f %7lld n/s  ", static_cast<long long>(depth), minutes, seconds,
                score / 100.0, total / (elapsed > 0 ? elapsed : 1));
    print_line(CONSOLE_LINE_MOVES, false);
    std::fputs("\n", stdout);
}

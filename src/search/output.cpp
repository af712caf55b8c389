#include "search/output.h"

#include <cstdint>
#include <cstdio>

#include "interface/settings.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"

namespace {

constexpr int CONSOLE_LETTERS = 7;      // console letters follow the xboard ones
constexpr int XBOARD_LINE_MOVES = 11;   // principal-variation moves on an xboard thinking line
constexpr int CONSOLE_LINE_MOVES = 7;   // and on a console one

int kind_of(int code) { return code < 0 ? -code : code; }

void print_line(int max_moves) {
    char from[3], to[3];
    for (int k = 0; k < max_moves && pv[0][k].from != 0; ++k)
        std::printf("%s-%s ", square_name(pv[0][k].from, from), square_name(pv[0][k].to, to));
}

}  // namespace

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
    if (abort_search) {
        std::fputs("\n", stdout);
        return;
    }
    const long long total = search_nodes_total();  // every search thread's nodes
    const long long elapsed = (now_ms() - search_start) / 1000;
    if (xboard_mode) {
        const long long centis = (now_ms() - search_start) / 10;
        std::printf("%d %d %lld %lld    ", depth, score, centis, total);
        print_line(XBOARD_LINE_MOVES);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return;
    }
    // Exactly one minute shows as 0:60; only beyond it do the minutes count.
    const long long minutes = elapsed > 60 ? elapsed / 60 : 0;
    const long long seconds = elapsed - 60 * minutes;
    std::fputs("                                                    \r", stdout);
    // Within the first second the rate is shown over one second: the node count itself.
    std::printf("%2lld)  %2lld:%2lld  %5.2f %7lld n/s  ", static_cast<long long>(depth), minutes, seconds,
                score / 100.0, total / (elapsed > 0 ? elapsed : 1));
    print_line(CONSOLE_LINE_MOVES);
    std::fputs("\n", stdout);
}

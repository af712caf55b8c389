#include "interface/console_report.h"

#include <cstdio>

#include "interface/san.h"
#include "interface/thinking_line.h"
#include "position/board.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/threads.h"
#include "interface/settings.h"

namespace {

constexpr int CONSOLE_LINE_MOVES = 7;  // principal-variation moves on a console thinking line
constexpr const char* MOVE_LINE_TAIL = "                           \n ";  // 27 blanks

void print_move(int index) { std::fputs(console_move_text(tree.moves[index]).c_str(), stdout); }

void print_thinking(int depth, int score) {
    if (search_thread.abort) {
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
    print_root_line(CONSOLE_LINE_MOVES, false);
    std::fputs("\n", stdout);
}

void print_statistics() {
    const long long seconds = (now_ms() - search_start) / 1000;
    const SearchCounts c = search_counts_total();  // every search thread's work
    const long long total = c.nodes + c.qnodes;
    std::printf("\n H-Almacenadas = %6lld, H-probadas = %6lld,   H-exito = %6lld\n", c.tt_stores, c.tt_probes, c.tt_hits);
    std::printf(" nodos = %lld, q-nodos = %lld   total nodos = %lld \n", c.nodes, c.qnodes, total);
    std::printf(" Evaluaciones cortas = %lld,  Evaluaciones completas = %lld\n", c.short_evals, c.full_evals);
    std::printf(" nulos probados = %lld, nulos exitos = %lld  \n", c.null_tries, c.null_cutoffs);
    if ((now_ms() - search_start) / 1000 > 1)
        std::printf(" Crono = %ldseg, Pos/Seg = %lld\n", static_cast<long>(seconds), total / (seconds > 0 ? seconds : 1));
}

class ConsoleReport final : public SearchReport {
public:
    void progress(int depth, int number, int index) const override {
        std::printf(" Ply (%2d)  Analizando..(%d) ", depth, number);
        print_move(index);
        std::fputs(" \r  ", stdout);
    }
    void new_best(int depth, int score, const RootMove*, int) const override {
        if (depth >= THINKING_FROM_DEPTH) print_thinking(depth, score);
    }
    void game_too_long() const override { std::fputs("\n TABLAS: partida demasiado larga\n", stdout); }
    void stalemate() const override { std::fputs("\n TABLAS AHOGADO!!...\n", stdout); }
    void resignation() const override {
        std::fputs(MOVE_LINE_TAIL, stdout);
        std::fputs("\nABANDONO!!\n", stdout);
    }
    void chosen_move(int index) const override {
        std::fputs("Mi jugada: ", stdout);
        print_move(index);
        std::fputs(MOVE_LINE_TAIL, stdout);
    }
    void book_move(int index) const override {
        std::fputs("Jugada del libro de aperturas: ", stdout);
        print_move(index);
        std::fputs("\n", stdout);
    }
    void statistics() const override { print_statistics(); }
    void side_banner() const override {
        std::fputs(pos.side == WHITE ? " BLANCAS JUEGAN \n\n" : " NEGRAS JUEGAN  \n\n", stdout);
    }
    void move_played() const override {
        if (!test_mode) side_banner();  // the test suite prints its own lines between moves
    }
    void mate_delivered() const override {
        std::fputs(pos.side == BLACK ? "\n blancas ganan JAQUE MATE   " : "\n negras ganan JAQUE MATE   ", stdout);
    }
    void mate_ahead(int moves) const override { std::printf("\n MATE en %d  ", moves); }
};

const ConsoleReport reporter;

}  // namespace

const SearchReport& console_report() { return reporter; }

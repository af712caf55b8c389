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
        if (with_promotion && pv_promotion[0][k] != 0) std::putchar(protocol_piece_letters[pv_promotion[0][k]]);
        std::putchar(' ');
    }
}

// The moves to the mate of a mate score, negative when the side to move is mated: a
// mate score s puts the mate at ply p = 31999 - |s| from the root, on the mating side's
// move (p + 1) / 2 (the mated side is always the root's at an even ply).
int mate_moves(int score) {
    return score > 0 ? (MATE_SCORE - score + 1) / 2 : -((MATE_SCORE + score + 1) / 2);
}

// A mate score in the xboard protocol's convention: 100000 + N for a mate in N moves,
// -100000 - N when mated in N; other scores as they are.
long long protocol_score(int score) {
    if (score > MATE_THRESHOLD) return XBOARD_MATE_BASE + mate_moves(score);
    if (score < -MATE_THRESHOLD) return -XBOARD_MATE_BASE + mate_moves(score);
    return score;
}

void print_xboard_thinking(int depth, int score) {
    const long long total = search_nodes_total();  // every search thread's nodes
    const long long centis = (now_ms() - search_start) / 10;
    std::printf("%d %lld %lld %lld    ", depth, protocol_score(score), centis, total);
    print_line(XBOARD_LINE_MOVES, true);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

constexpr int THINKING_FROM_DEPTH = 5;  // console and xboard lines begin with the fifth iteration
constexpr const char* MOVE_LINE_TAIL = "                           \n ";  // 27 blanks

void protocol_line(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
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
    void iteration_done(int, int, const RootMove*, int) const override {}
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
    void statistics() const override { print_statistics(); }
    void side_banner() const override {
        std::fputs(side == WHITE ? " BLANCAS JUEGAN \n\n" : " NEGRAS JUEGAN  \n\n", stdout);
    }
    void mate_delivered() const override {
        std::fputs(side == BLACK ? "\n blancas ganan JAQUE MATE   " : "\n negras ganan JAQUE MATE   ", stdout);
    }
    void mate_ahead(int moves) const override { std::printf("\n MATE en %d  ", moves); }
    void final_result(const SearchLine&) const override {}
};

class XboardReport final : public SearchReport {
public:
    void progress(int, int, int) const override {}
    void new_best(int depth, int score, const RootMove*, int) const override {
        if (depth >= THINKING_FROM_DEPTH) print_thinking(depth, score);
    }
    void iteration_done(int, int, const RootMove*, int) const override {}
    void game_too_long() const override { protocol_line("1/2-1/2 {Game too long}\n"); }
    void stalemate() const override { protocol_line("1/2-1/2 {Stalemate}\n"); }
    void resignation() const override {
        protocol_line(side == WHITE ? "0-1 {White resigns}\n" : "1-0 {Black resigns}\n");
    }
    // The predicted reply stays unsaid under the protocol: a front end reads every line
    // it gets, and the prediction is no move of ours.
    void chosen_move(int index) const override {
        if (!pondering) print_move(index);
    }
    void statistics() const override {}
    void side_banner() const override {}
    void mate_delivered() const override { protocol_line(side == BLACK ? "1-0 {White mates}\n" : "0-1 {Black mates}\n"); }
    void mate_ahead(int) const override {}
    void final_result(const SearchLine&) const override {}
};

// The UCI loop prints the move itself (bestmove, after the search); the search shows
// its lines from the first iteration, and announces nothing.
class UciReport final : public SearchReport {
public:
    void progress(int, int, int) const override {}
    // A root move whose search the stop cut short has no score to show.
    void new_best(int depth, int score, const RootMove* line, int length) const override {
        if (!abort_search) print_uci_info(depth, score, 0, line, length);
    }
    void iteration_done(int depth, int score, const RootMove* line, int length) const override {
        print_uci_info(depth, score, 0, line, length);
    }
    void final_result(const SearchLine& r) const override {
        print_uci_info(r.depth, r.score, 0, r.moves.data(), r.length, r.lower_bound);
    }
    void game_too_long() const override {}
    void stalemate() const override {}
    void resignation() const override {}
    void chosen_move(int) const override {}
    void statistics() const override {}
    void side_banner() const override {}
    void mate_delivered() const override {}
    void mate_ahead(int) const override {}
};

const ConsoleReport console_report;
const XboardReport xboard_report;
const UciReport uci_report;

}  // namespace

Dialect output_dialect = Dialect::CONSOLE;

const SearchReport& report() {
    if (output_dialect == Dialect::UCI) return uci_report;
    if (xboard_mode) return xboard_report;
    return console_report;
}

void print_side_banner() { report().side_banner(); }

void print_uci_score(int score) {
    if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) std::printf("mate %d", mate_moves(score));
    else std::printf("cp %d", score);
}

void print_uci_info(int depth, int score, int slot, const RootMove* line, int length, bool lower_bound) {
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

void print_move(int index) {
    const Move& m = moves[index];
    char name[3];
    if (xboard_mode) {
        std::printf("move %s", square_name(m.from, name));
        std::printf("%s", square_name(m.to, name));
        if (m.promotion != 0) std::putchar(protocol_piece_letters[m.promotion]);
        std::fputs("  \n", stdout);
        std::fflush(stdout);
        return;
    }
    std::putchar(spanish_piece_letters[kind_of(board[m.from])]);
    std::fputs(square_name(m.from, name), stdout);
    std::putchar(m.captured != 0 ? 'x' : '-');
    std::fputs(square_name(m.to, name), stdout);
    if (m.promotion != 0) std::putchar(spanish_piece_letters[m.promotion]);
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

#include "search/think.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "eval/eval.h"
#include "search/game.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/book.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"

int iteration_cap = 0;
SearchLimits limits;

namespace {

constexpr int ROOT_WINDOW = 100;          // the iteration's window lies this far below the last score
constexpr int NEW_BEST_MARGIN = 3;        // a later root move must beat the best by more than this
constexpr int RESIGN_SCORE = -31999;
constexpr int ANNOUNCE_SCORE = 31970;     // mates this close are announced
constexpr int ANNOUNCE_BASE = 31998;

int root_begin() { return tree.list_start[0]; }
int root_end() { return tree.list_start[1]; }

bool root_move_legal(int idx) {
    // After C or white/black the side not to move may stand in check; its king is
    // never taken, or the board would lose the king the engine keeps track of.
    if (tree.moves[idx].captured == KING) return false;
    make_move(idx);
    const bool legal = last_move_legal() != 0;
    take_back();
    return legal;
}

// The last root line set, kept apart from the pv table, whose row 0 is emptied before
// every root move: the line reported at the end of an iteration and the expected reply.
thread_local constinit std::array<RootMove, PLY_CAPACITY> best_line{};
thread_local constinit int best_line_length = 0;

// The root line: the move followed by the line of ply 1, up to its end marker.
void set_root_line(const Move& m) {
    ordering.pv[0][0] = {m.from, m.to};
    ordering.pv_promotion[0][0] = m.promotion;
    for (int k = 1; k < PLY_CAPACITY; ++k) {
        ordering.pv[0][k] = ordering.pv[1][k];
        ordering.pv_promotion[0][k] = ordering.pv_promotion[1][k];
        if (ordering.pv[1][k].from == 0) break;
    }
    best_line_length = 0;
    for (int k = 0; k < PLY_CAPACITY && ordering.pv[0][k].from != 0; ++k)
        best_line[best_line_length++] = {ordering.pv[0][k].from, ordering.pv[0][k].to, ordering.pv_promotion[0][k]};
}

void report_new_best(int depth, int score) { report().new_best(depth, score, best_line.data(), best_line_length); }

// What the front end may be told of the move at the head of the root list: the last
// root line whose search ended, or, when the stop cut a re-search short, the lower
// bound that the null-window search had proved. Set by iterate on the thread that runs
// think.
thread_local constinit SearchLine head_result{};

void note_head_result(int depth, int score, bool lower_bound) {
    head_result.depth = depth;
    head_result.score = score;
    head_result.lower_bound = lower_bound;
    // A bound comes from a search cut short, whose line below the move is unfinished.
    head_result.length = lower_bound && best_line_length > 1 ? 1 : best_line_length;
    std::copy(best_line.begin(), best_line.begin() + best_line_length, head_result.moves.begin());
}

// The new best root move goes to the head; the moves before it keep their order.
void move_to_head(int idx) {
    const Move best = tree.moves[idx];
    for (int i = idx; i > root_begin(); --i) tree.moves[i] = tree.moves[i - 1];
    tree.moves[root_begin()] = best;
}

// Whether a mate found at iteration `depth` ends the search. One thread stops at the
// first mating move it meets. Several threads fill the table with far more bounds at
// mate distances, and a root move's re-search that falls back below its window returns
// such a bound: a mate score that is only the most the move can be worth. A search that
// stopped on it played moves that mate no sooner, over and over, until the game was
// drawn by repetition. With helpers a mate ends the search only when the score is the
// head move's own, proved by its search (`proved`), and the iteration reaches the mate.
bool mate_settled(int depth, int score, bool proved) {
    return search_threads <= 1 || (proved && depth >= MATE_SCORE - score);
}

// The deepest iteration a search runs: the depth limit (any int a front end sent) held
// within what the per-ply tables hold, and at least 1, so that the move played has
// always been searched and found legal.
int last_iteration() {
    int last = std::clamp(limits.depth, 1, FULL_WIDTH_PLY_LIMIT);
    if (iteration_cap > 0 && last > iteration_cap) last = iteration_cap;
    return last;
}

// The rule that starts no iteration after half the budget, so that one begun is
// likely to end; a fixed time per move is used to its deadline instead.
bool half_budget_spent() { return !limits.fixed_time && now_ms() - budget_start >= limits.time_ms / 2; }

}  // namespace

// Iterative deepening over the root list; returns the score of the last iteration.
int iterate(int legal_moves, int first_depth) {
    const bool main_thread = helper_slot == 0;  // the only one that prints and watches the clock
    int score = 0;
    const int last_depth = last_iteration();
    for (int d = first_depth; d <= last_depth; ++d) {
        if (d > first_depth && !main_thread && helper_skips_depth(d)) continue;
        search_thread.iteration_depth = d;
        if (d > first_depth && (search_thread.abort || (main_thread && half_budget_spent()))) break;

        int alpha = d == first_depth ? -INFINITE_SCORE : score - ROOT_WINDOW;
        int beta = d == first_depth ? INFINITE_SCORE : score;
        bool finished = false;  // a mate found or the only move confirmed: no more iterations
        // alpha is the head move's score, exact or a lower bound; not a bound from above,
        // nor the score of another move that did not replace the head.
        bool proved = true;

        for (int j = 0; root_begin() + j < root_end(); ++j) {
            if (search_thread.abort) break;
            const int idx = root_begin() + j;
            ordering.pv[0][0].from = 0;
            if (main_thread) report().progress(d, j + 1, idx);
            if (alpha >= MATE_THRESHOLD && mate_settled(d, alpha, proved)) {
                finished = true;
                break;
            }
            if (tree.moves[idx].captured == KING) continue;
            make_move(idx);
            if (!last_move_legal()) {
                take_back();
                continue;
            }
            search_thread.first_root_move = j == 0 ? 1 : 0;
            int s = -search(-beta, -alpha, d - 1, NullMove::Forbidden, CheckHint::AskBoard);
            take_back();

            if (j == 0) {
                if (s < alpha) {
                    make_move(idx);
                    s = -search(-s, INFINITE_SCORE, d - 1, NullMove::Allowed, CheckHint::AskBoard);
                    take_back();
                } else if (s >= beta) {
                    const int fail_high = s;
                    make_move(idx);
                    s = -search(-INFINITE_SCORE, -s, d - 1, NullMove::Allowed, CheckHint::AskBoard);
                    take_back();
                    proved = s > fail_high;
                }
                alpha = s;
                beta = s + 1;
                set_root_line(tree.moves[idx]);
                if (main_thread) report_new_best(d, s);
                if (!search_thread.abort) note_head_result(d, s, false);
                if ((s > MATE_THRESHOLD && mate_settled(d, s, proved)) || (d == 2 && legal_moves == 1)) {
                    finished = true;
                    break;
                }
            } else if (s > alpha) {
                const int old = alpha;
                alpha = s;
                make_move(idx);
                const int r = -search(-INFINITE_SCORE, -s, d - 1, NullMove::Allowed, CheckHint::AskBoard);
                take_back();
                if (r > old + NEW_BEST_MARGIN) {
                    alpha = r;
                    beta = r + 1;
                    proved = r > s;
                    set_root_line(tree.moves[idx]);
                    if (main_thread) report_new_best(d, r);
                    // Stopped during the re-search, r is what the null window proved.
                    note_head_result(d, r, search_thread.abort != 0);
                    move_to_head(idx);
                } else {
                    beta = INFINITE_SCORE;
                    proved = false;
                }
            }
        }
        score = alpha;
        if (!search_thread.abort && main_thread) report().iteration_done(d, score, best_line.data(), best_line_length);
        if (!search_thread.abort) {
            note_head_result(d, score, false);
            note_iteration(tree.moves[root_begin()], head_result);
        }
        if (finished) break;
    }
    return score;
}

namespace {

// With helpers, the move played is this thread's own best, unless a helper completed a
// deeper iteration than this thread did: then the deepest helper's best, and its score.
// A mate this thread found stands against any but a shorter one: every thread stops at
// the first mating move it meets, often a long mate, and a deeper iteration that merely
// found another long mate would let the mates go round in circles instead of closing in.
bool adopt_deeper_helper_move(int& score) {
    const IterationResult* r = deeper_helper_result(completed_iteration.line.depth);
    if (r == nullptr) return false;
    if (score > MATE_THRESHOLD && r->line.score <= score) return false;
    for (int i = root_begin(); i < root_end(); ++i) {
        const Move& m = tree.moves[i];
        if (m.from == r->move.from && m.to == r->move.to && m.promotion == r->move.promotion) {
            if (!root_move_legal(i)) return false;
            move_to_head(i);
            score = r->line.score;
            head_result = r->line;
            return true;
        }
    }
    return false;
}

// The root line becomes a shown set's first; returns its score.
int take_best_line(const SearchLine& line) {
    best_line_length = line.length;
    std::copy(line.moves.begin(), line.moves.begin() + line.length, best_line.begin());
    return line.score;
}

// The last whole set of lines that iterate_multipv showed, best first, in the order
// the root list has them at its head when the search ends.
std::array<SearchLine, MULTIPV_CAPACITY> shown_lines;
int shown_count = 0;

// Several best root moves at each depth. Slot k searches the root moves from index k
// on with a full window and brings its best to index k, so the slots before it are
// the lines already reported; the head of the list is the move played.
int iterate_multipv(int legal_moves, int lines) {
    if (lines > legal_moves) lines = legal_moves;
    if (lines > MULTIPV_CAPACITY) lines = MULTIPV_CAPACITY;
    static std::array<SearchLine, MULTIPV_CAPACITY> slots;  // this depth's lines so far
    const int last_depth = last_iteration();
    // The root list as the last complete set (shown_lines) left it: a stop in the
    // middle of a set puts the list back and shows that set again with the final counts,
    // so that the last lines before the move are a whole set headed by the move played.
    static std::array<Move, MOVES_PER_PLY> reported_order;
    shown_count = 0;
    int score = 0;
    for (int d = 1; d <= last_depth; ++d) {
        search_thread.iteration_depth = d;
        if (d > 1 && (search_thread.abort || half_budget_spent())) break;
        int done = 0;
        for (int slot = 0; slot < lines && !search_thread.abort; ++slot) {
            const int first = root_begin() + slot;
            int best = -INFINITE_SCORE;
            bool searched = false;
            for (int idx = first; idx < root_end() && !search_thread.abort; ++idx) {
                ordering.pv[0][0].from = 0;
                if (tree.moves[idx].captured == KING) continue;
                make_move(idx);
                if (!last_move_legal()) {
                    take_back();
                    continue;
                }
                search_thread.first_root_move = idx == first ? 1 : 0;
                int s;
                if (!searched) {
                    s = -search(-INFINITE_SCORE, INFINITE_SCORE, d - 1, NullMove::Forbidden, CheckHint::AskBoard);
                } else {
                    s = -search(-best - 1, -best, d - 1, NullMove::Forbidden, CheckHint::AskBoard);
                    if (s > best && !search_thread.abort)
                        s = -search(-INFINITE_SCORE, -best, d - 1, NullMove::Allowed, CheckHint::AskBoard);
                }
                take_back();
                if (search_thread.abort && searched) break;
                searched = true;
                if (s > best) {
                    best = s;
                    set_root_line(tree.moves[idx]);
                    const Move m = tree.moves[idx];
                    for (int i = idx; i > first; --i) tree.moves[i] = tree.moves[i - 1];
                    tree.moves[first] = m;
                }
            }
            if (search_thread.abort || !searched) break;
            SearchLine& line = slots[slot];
            line.depth = d;
            line.score = best;
            line.lower_bound = false;
            line.length = best_line_length;
            std::copy(best_line.begin(), best_line.begin() + best_line_length, line.moves.begin());
            done = slot + 1;
        }
        // A set cut short is not shown: its last lines are missing, and the ones it has
        // may reorder the list. Only a stop in the first set, with nothing shown yet,
        // shows what it has.
        if (done < lines && search_thread.abort && shown_count > 0) {
            std::copy(reported_order.begin(), reported_order.begin() + (root_end() - root_begin()), tree.moves.begin() + root_begin());
            report().multipv_set(shown_lines.data(), shown_count);
            score = take_best_line(shown_lines[0]);
            break;
        }
        if (done == 0) break;
        // A later slot can score above an earlier one when the first search of a slot
        // was shallow in the table; report and keep them best first.
        for (int k = 1; k < done; ++k)
            for (int i = k; i > 0 && slots[i].score > slots[i - 1].score; --i) {
                std::swap(slots[i], slots[i - 1]);
                std::swap(tree.moves[root_begin() + i], tree.moves[root_begin() + i - 1]);
            }
        std::copy(tree.moves.begin() + root_begin(), tree.moves.begin() + root_end(), reported_order.begin());
        std::copy(slots.begin(), slots.begin() + done, shown_lines.begin());
        shown_count = done;
        report().multipv_set(shown_lines.data(), shown_count);
        score = take_best_line(shown_lines[0]);
        if (done < lines) break;
        // Mates at the head end the search as they do with one line.
        if (score > MATE_THRESHOLD) break;
    }
    return score;
}

}  // namespace

void keep_allowed_root_moves() {
    if (limits.only_count == 0) return;
    int kept = root_begin();
    for (int i = root_begin(); i < root_end(); ++i) {
        const Move& m = tree.moves[i];
        for (int k = 0; k < limits.only_count; ++k) {
            const RootMove& a = limits.only_moves[k];
            if (a.from == m.from && a.to == m.to && a.promotion == m.promotion) {
                tree.moves[kept++] = m;
                break;
            }
        }
    }
    tree.list_start[1] = kept;
    tree.move_count = kept;
}

namespace {

// The root list and its count of legal moves, with the killers and history cleared.
int prepare_root() {
    tree.ply = 0;
    clear_ordering();
    gen_moves();
    keep_allowed_root_moves();
    int legal_moves = 0;
    for (int i = root_begin(); i < root_end(); ++i)
        if (root_move_legal(i)) ++legal_moves;
    return legal_moves;
}

// Zeroed statistics, the clock started, the root list generated afresh, the iterations run.
int run_search(int legal_moves) {
    // Every count starts from zero but the table's stores, which count from program start.
    search_thread = SearchThread{.tt_stores = search_thread.tt_stores, .iteration_depth = 1};
    eval_counts = EvalCounters{};
    search_start = now_ms();
    budget_start = search_start;
    deadline = search_start + limits.time_ms;
    gen_moves();
    keep_allowed_root_moves();
    best_line_length = 0;
    if (search_threads > 1) tt_new_search();
    stop_test_mask = (limits.node_limit > 0 ? NODE_LIMIT_INTERVAL : POLL_INTERVAL) - 1;
    start_helpers(legal_moves);
    head_result = SearchLine{};
    int score = limits.multipv > 1 ? iterate_multipv(legal_moves, limits.multipv) : iterate(legal_moves, 1);
    stop_helpers();
    const bool adopted = limits.multipv <= 1 && adopt_deeper_helper_move(score);
    // The lines shown so far may not name the move played (a helper's) or the search's
    // last count of nodes (a stop): one more line says both.
    if (limits.multipv <= 1 && (adopted || search_thread.abort) && head_result.depth > 0)
        report().final_result(head_result);
    return score;
}

// At a weakened level the move played is drawn among the near lines of the last whole
// set; it goes to the head of the root list with its own line (for the expected reply).
// Returns the score of the move played.
int choose_played_move(int score) {
    if (limits.choice_margin <= 0 || limits.multipv <= 1 || shown_count == 0) return score;
    const int k = choose_near_line(shown_lines.data(), shown_count, limits.choice_margin);
    if (k == 0) return score;
    move_to_head(root_begin() + k);
    return take_best_line(shown_lines[k]);
}

// A stop inside the first iteration can leave an unsearched, illegal head; the first
// legal move then takes its place.
void make_head_legal() {
    const int head = root_begin();
    if (!root_move_legal(head))
        for (int i = head + 1; i < root_end(); ++i)
            if (root_move_legal(i)) {
                move_to_head(i);
                break;
            }
}

// The second move of the root line, when it is a legal answer to the head move.
RootMove expected_reply() {
    const int head = root_begin();
    if (best_line_length < 2 || best_line[0].from != tree.moves[head].from || best_line[0].to != tree.moves[head].to) return {};
    const RootMove want = best_line[1];
    RootMove found;
    make_move(head);
    gen_moves();
    for (int i = tree.list_start[tree.ply]; i < tree.list_start[tree.ply + 1]; ++i) {
        const Move& m = tree.moves[i];
        if (m.from != want.from || m.to != want.to || m.captured == KING) continue;
        make_move(i);
        const bool legal = last_move_legal() != 0;
        take_back();
        if (legal) found = {m.from, m.to, m.promotion};
        break;  // several promotions share the squares: the line's is the queen's
    }
    take_back();
    return found;
}

// The book's move for the position, when the limits give a book and the position is
// in it: its index in the root list, generated afresh (ply 0), or -1.
int book_root_move() {
    if (limits.book == nullptr || limits.pondering) return -1;
    tree.ply = 0;
    BookMove chosen;
    if (!limits.book->choose(chosen)) return -1;
    prepare_root();
    for (int i = root_begin(); i < root_end(); ++i) {
        const Move& m = tree.moves[i];
        if (m.from == chosen.from && m.to == chosen.to && m.promotion == chosen.promotion && root_move_legal(i)) return i;
    }
    return -1;  // the book's lookup found it legal, so the root list has it: not reached
}

// The ponder search after the engine's move, when pondering is on: the same limits on
// the opponent's time, for the position after the move; its value is what it leaves in
// the table. True when it ran.
bool ponder_after_move(const SearchLimits& given) {
    if (!given.ponder_after) return false;
    SearchLimits on_their_time = given;
    on_their_time.pondering = true;
    on_their_time.ponder_after = false;
    think(on_their_time);
    return true;
}

}  // namespace

void think(const SearchLimits& given) {
    limits = given;
    // The history has room for the search's lines on top of a full game, not for
    // more game moves: a game this long ends here as a draw.
    if (pos.game_ply >= MAX_GAME_MOVES) {
        report().game_too_long();
        return;
    }

    const int legal_moves = prepare_root();

    if (legal_moves == 0 && !attacked(pos.side == WHITE ? pos.white_king : pos.black_king, -pos.side)) {
        report().stalemate();
        return;
    }
    // A mated side goes on: no root move is legal, the score stays at or below
    // -32000 and it resigns below.

    if (const int book = book_root_move(); book >= 0) {
        // Played as a searched move is, with nothing searched to report or announce.
        report().book_move(book);
        report().chosen_move(book);
        make_move(book);
        ponder_after_move(given);
        report().move_played();
        return;
    }

    const int score = choose_played_move(run_search(legal_moves));

    // Mated, it has no move to play whatever the score says.
    if (score <= RESIGN_SCORE || legal_moves == 0) {
        report().resignation();
        return;
    }

    make_head_legal();
    const int head = root_begin();

    report().chosen_move(head);
    if (limits.pondering) return;  // a ponder search only predicts and fills the table
    report().statistics();

    make_move(head);
    const bool pondered = ponder_after_move(given);
    report().move_played();

    // A search followed by pondering announces no mate.
    if (pondered || score < ANNOUNCE_SCORE) return;
    const int n = (ANNOUNCE_BASE - score) / 2;
    if (n == 0) report().mate_delivered();
    else report().mate_ahead(n);
}

RootResult search_position(const SearchLimits& given) {
    limits = given;
    RootResult result;
    if (const int book = book_root_move(); book >= 0) {
        report().book_move(book);
        result.best = book;
        return result;
    }
    const int legal_moves = prepare_root();
    if (legal_moves == 0) return result;
    result.score = choose_played_move(run_search(legal_moves));
    make_head_legal();
    result.best = root_begin();
    result.ponder = expected_reply();
    return result;
}

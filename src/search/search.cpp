#include "search/search.h"

#include <array>
#include <cstdint>

#include "eval/eval.h"
#include "search/game.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/think.h"
#include "search/tt.h"

thread_local constinit SearchThread search_thread{};

namespace {

// Late-move pruning: at remaining depth d (1..14) a quiet move from the (d + 4)th on
// may be skipped. Depth 0 only reaches the move loop in check, where nothing prunes.
constexpr int PRUNE_DEPTHS = 15;
constexpr std::array<int, PRUNE_DEPTHS> prune_move_count = {50, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

constexpr std::array<int, 7> recapture_value = {0, 0, 300, 300, 500, 900, 0};

constexpr int NULL_MOVE_MIN_VERIFY_DEPTH = 6;   // from here a null-move cut must be confirmed
constexpr int QUIESCE_MARGIN = 150;
constexpr int IID_MARGIN = 330;

int own_king() { return pos.side == WHITE ? pos.white_king : pos.black_king; }

// Row p of the principal-variation table becomes m followed by the child's line,
// up to and including the child's end marker, never past the row's end.
inline void update_line(int p, const Move& m) {
    auto& row = ordering.pv[p];
    const auto& child = ordering.pv[p + 1];
    auto& row_promotion = ordering.pv_promotion[p];
    const auto& child_promotion = ordering.pv_promotion[p + 1];
    row[p] = {m.from, m.to};
    row_promotion[p] = m.promotion;
    for (int j = p + 1; j < PLY_CAPACITY; ++j) {
        row[j] = child[j];
        row_promotion[j] = child_promotion[j];
        if (child[j].from == 0) break;
    }
}

// The first repetition already counts: any earlier position since the last capture
// or pawn move with the same key makes the node a draw. Below a null move fifty can
// exceed the entries on the history, so the scan stops at entry 0.
inline bool repeats_position() {
    int first = pos.game_ply - pos.fifty;
    if (first < 0) first = 0;
    const std::uint32_t lo = key_low(pos.hash_key), hi = key_high(pos.hash_key);
    for (int i = pos.game_ply - 1; i >= first; --i)
        if (pos.game_history[i].key_low == lo && pos.game_history[i].key_high == hi) return true;
    return false;
}

// What a move from this node must match to count as a recapture: the square where the
// move that led here captured a piece of recapture value (pawns never count), and that
// value. Knight and bishop count as equal, so NxB answered by BxN is a recapture.
struct RecaptureTarget {
    int square;  // 0, where no move lands, when the last move took no piece that counts
    int value;
};

inline RecaptureTarget recapture_target() {
    if (pos.game_ply < 1) return {0, 0};
    const HistoryEntry& last = pos.game_history[pos.game_ply - 1];
    if (last.captured < KNIGHT) return {0, 0};
    return {last.to, recapture_value[last.captured]};
}

inline bool is_recapture(const Move& m, const RecaptureTarget& target) {
    return m.captured >= KNIGHT && m.to == target.square && recapture_value[m.captured] == target.value;
}

// No line from here can mate faster than at the next ply or be mated sooner than here.
// True when that leaves no window at all.
inline bool mate_distance_closes(int& alpha, int& beta) {
    if (alpha < tree.ply - INFINITE_SCORE) alpha = tree.ply - INFINITE_SCORE;
    if (beta > MATE_SCORE - tree.ply) beta = MATE_SCORE - tree.ply;
    return alpha >= beta;
}

// What search() does with a node at depth 0 or below that is not in check: narrow the
// window by the mate distances and hand it to the quiescence search.
inline int leaf(int alpha, int beta) {
    ordering.pv[tree.ply][tree.ply].from = 0;
    if (mate_distance_closes(alpha, beta)) return alpha;
    return quiesce(alpha, beta);
}


// The steps of search() before and inside its move loop, each a function of its own so
// that the node reads as the sequence it is. They are forced inline: the node is the
// hottest code of the engine, and a call per step would cost speed for no gain.
#define SEARCH_STEP [[gnu::always_inline]] inline

CheckHint check_hint_of(int gives_check) { return gives_check ? CheckHint::InCheck : CheckHint::NotInCheck; }

// The table entry of this node. An exact score ends the node, and so does a bound that
// already lies outside the window; otherwise a bound narrows the window. A window cut
// down from above by an upper bound is no place to pass. True when `score` ends the node.
SEARCH_STEP bool table_settles(int depth, int& alpha, int& beta, NullMove& null_move, int& score) {
    int tt_score;
    const int bound = tt_probe(depth, &tt_score);
    if (bound == BOUND_EXACT) {
        score = tt_score;
        return true;
    }
    if (bound == BOUND_UPPER) {
        if (alpha >= tt_score) {
            score = tt_score;
            return true;
        }
        if (tt_score < beta) {
            beta = tt_score;
            null_move = NullMove::Forbidden;
        }
    } else if (bound == BOUND_LOWER) {
        if (tt_score >= beta) {
            score = tt_score;
            return true;
        }
        if (tt_score > alpha) alpha = tt_score;
    }
    return false;
}

// The draws that the rules decide, looked at before anything is generated, so that
// even a mate position counts as drawn by them.
SEARCH_STEP bool drawn_by_rule() { return (pos.fifty > 0 && repeats_position()) || pos.fifty >= 100; }

// Nodes with fewer than four plies left first try to settle by the static evaluation.
// Razoring: with no table move and the evaluation far below beta, a quiescence search
// that stays that far below confirms the fail-low. Static null move: with the null
// move allowed and the evaluation far above beta, the margin is trusted as it stands.
// Sets whether the null move is worth trying here; true when `score` ends the node.
SEARCH_STEP bool shallow_settles(int alpha, int beta, int depth, int eval, bool may_prune, bool no_table_move,
                                 NullMove null_move, bool& try_null, int& score) {
    if (depth >= 4) {
        try_null = null_move == NullMove::Allowed;
        return false;
    }
    const int razor_margin = 16 * depth + 512;
    if (no_table_move && may_prune && eval < beta - razor_margin) {
        const int v = quiesce(alpha, beta);
        if (v < beta - razor_margin) {
            score = v;
            return true;
        }
    }
    if (null_move == NullMove::Forbidden) {
        try_null = false;
        return false;
    }
    const int null_margin = 32 * depth + 288;
    if (may_prune && eval >= beta + null_margin) {
        score = eval - null_margin;
        return true;
    }
    try_null = depth > 1;
    return false;
}

// The null move: the side to move passes, and a reduced search of the other side's
// reply that still fails high shows the position good enough to cut without looking at
// its moves. The reduction grows with depth while both sides keep pieces (without them
// zugzwang is common and passing misleads). Deep cuts are confirmed by a reduced search
// without the pass. A pass that is mated shows a threat: `mate_threat` keeps the node's
// quiet moves from pruning and reductions. True when `score` ends the node.
SEARCH_STEP bool null_move_settles(int alpha, int beta, int depth, int& mate_threat, int& score) {
    ++search_thread.null_tries;
    const std::uint64_t saved_key = pos.hash_key;
    const int saved_ep = pos.ep_square;
    pos.side = -pos.side;
    ++pos.fifty;
    pos.hash_key ^= static_cast<std::uint32_t>(NULL_MOVE_KEY);
    pos.ep_square = 0;
    const int a = (depth > 6 && pos.white_pieces > 1 && pos.black_pieces > 1) ? 1 : 0;
    const int b = (depth > 8 && pos.white_pieces > 3 && pos.black_pieces > 3) ? 1 : 0;
    const int nd = depth - 3 - a - b;
    int v = -search(-beta, -alpha, nd, NullMove::Forbidden, CheckHint::AskBoard);
    --pos.fifty;
    pos.side = -pos.side;
    pos.hash_key = saved_key;
    pos.ep_square = saved_ep;
    if (v >= beta) {
        ++search_thread.null_cutoffs;
        if (v >= MATE_THRESHOLD) v = beta;  // a pass proves no mate
        if (depth < NULL_MOVE_MIN_VERIFY_DEPTH ||
            search(alpha, beta, nd, NullMove::Forbidden, CheckHint::AskBoard) >= beta) {
            score = v;
            return true;
        }
    } else {
        mate_threat = v < -MATE_THRESHOLD ? 1 : 0;
    }
    return false;
}

// Internal iterative deepening: a deep node with no table move searches itself at a
// smaller depth first, so that its move loop starts with the best move that search
// found. The head of the root list always does (from depth 6); other nodes (from depth
// 8) only out of check and when the evaluation is near enough beta to make a cut likely.
SEARCH_STEP void deepen_for_a_first_move(int alpha, int beta, int depth, bool in_check, int eval) {
    const int iid_depth = search_thread.first_root_move ? 6 : 8;
    if (depth < iid_depth || ordering.hash_move.from != 0 || ordering.hash_move.to != 0) return;
    if (search_thread.first_root_move) {
        search(alpha, beta, depth - 2, NullMove::Forbidden, CheckHint::AskBoard);
        ordering.hash_move = ordering.pv[tree.ply][tree.ply];
    } else if (!in_check && eval >= beta - IID_MARGIN) {
        search(alpha, beta, depth / 2, NullMove::Forbidden, CheckHint::AskBoard);
        ordering.hash_move = ordering.pv[tree.ply][tree.ply];
    }
}

// How many plies the move just made is searched deeper: a check always; otherwise,
// within twice the iteration's depth, a recapture and, with few pieces left, a pawn
// that reaches its seventh rank. Taking the last piece leaves a king-and-pawn ending,
// which is decided by calculation alone, and extends by two.
SEARCH_STEP int extension(const Move& m, int gives_check, bool only_checks_extend, const RecaptureTarget& recapture) {
    int ext = 0;
    if (gives_check) {
        ext = 1;
    } else if (only_checks_extend) {
        ext = 0;
    } else if (is_recapture(m, recapture)) {
        ext = 1;
    } else if (pos.white_pieces + pos.black_pieces <= 6 &&
               ((pos.board[m.to] == PAWN && m.to > 78) || (pos.board[m.to] == -PAWN && m.to < 41))) {
        ext = 1;
    }
    if (pos.white_pieces == 0 && pos.black_pieces == 0 && m.captured >= KNIGHT) ext = 2;
    return ext;
}

// The score of the move just made. The first legal move is searched with the whole
// window. Every later one is expected to fail low: a late quiet move first gets a
// reduced null-window search, and a move that stays below alpha there is done; the
// rest get a null-window search at full depth, and only a move that lands inside the
// window is searched again with the whole of it. A child at depth 0 or below that is
// not in check goes straight to the quiescence search, as search() itself would send it.
SEARCH_STEP int search_made_move(int alpha, int beta, int depth, int child_depth, int gives_check, bool late_quiet,
                                 int legal) {
    const auto child = [&](int a, int b) {
        return child_depth <= 0 && !gives_check ? leaf(a, b)
                                                : search(a, b, child_depth, NullMove::Allowed, check_hint_of(gives_check));
    };
    if (legal == 1) return -child(-beta, -alpha);
    if (depth > 2 && late_quiet && legal > 4) {
        const bool reduce_more = depth > 4 && legal > 8 && !search_thread.first_root_move && alpha > 32 * depth;
        const int r = reduce_more ? depth - 3 : depth - 2;
        const int s = -search(-alpha - 1, -alpha, r, NullMove::Allowed, check_hint_of(gives_check));
        if (s <= alpha) return s;
    }
    int s = -child(-alpha - 1, -alpha);
    if (s > alpha && s < beta) s = -child(-beta, -alpha);
    return s;
}

#undef SEARCH_STEP

}  // namespace

int quiesce(int alpha, int beta) {
    // Once the search is stopped every node returns at once. A node makes several
    // searches below it (the null move and its check, internal deepening, reduced and
    // full searches of a move) and looks at the flag only after its moves: without this
    // the unwinding of a deep iteration could take longer than the search itself. Nor
    // does it poll again, which under UCI would read and drop the next commands.
    if (search_thread.abort) return beta;
    if ((++search_thread.qnodes & stop_test_mask) == 0 && stop_test_fired()) return beta;

    const int stand_pat = evaluate(alpha, beta);
    if (stand_pat >= beta) return stand_pat;
    if (stand_pat >= alpha) alpha = stand_pat;
    ordering.pv[tree.ply][tree.ply].from = 0;
    // The last row of the per-ply tables has no child row: a line this long stands pat.
    if (tree.ply >= PLY_CAPACITY - 1) return stand_pat;

    // Captures that cannot bring the score back near alpha are not even listed. With
    // few pieces left a single capture can decide, so every capture is tried.
    const int margin = (pos.white_pieces > 1 && pos.black_pieces > 1) ? alpha - stand_pat - QUIESCE_MARGIN : 0;
    gen_captures(margin);
    if (tree.move_count == tree.list_start[tree.ply]) return alpha;

    // Whether this side is in check comes from the move that led here; a child of the
    // root asks the board, as the root may follow a side flip. Straight after a null
    // move the last move is the other side's, and its line test rightly finds no check:
    // that move was legal, so the side that made it is not in check now either.
    const int in_check = tree.ply >= 2 ? move_gives_check() : attacked(own_king(), -pos.side);
    int order;
    for (int idx; (idx = pick_move(&order)) >= 0;) {
        make_move(idx);
        __builtin_prefetch(&eval_cache_slot(pos.hash_key));  // the child's first read
        if (!made_move_legal(in_check, EVERY_MAN)) {
            take_back();
            continue;
        }
        const int s = -quiesce(-beta, -alpha);
        take_back();
        if (s >= beta) return beta;
        if (s > alpha) {
            alpha = s;
            update_line(tree.ply, tree.moves[idx]);
        }
    }
    return alpha;
}

int search(int alpha, int beta, int depth, NullMove null_move, CheckHint check) {
    if (search_thread.abort) return beta;  // unwinding: see quiesce
    // A node searched with more than a null window may become part of the line shown.
    const bool pv_node = beta - alpha > 1;
    ordering.pv[tree.ply][tree.ply].from = 0;
    if (mate_distance_closes(alpha, beta)) return alpha;

    // Out of check, a node with no depth left is the quiescence search's; in check it
    // searches every reply, so that a mate is seen as one.
    const bool in_check = check == CheckHint::AskBoard ? attacked(own_king(), -pos.side) != 0 : check == CheckHint::InCheck;
    if (depth <= 0 && !in_check) return quiesce(alpha, beta);

    ++search_thread.nodes;
    int score;
    if (table_settles(depth, alpha, beta, null_move, score)) return score;
    if ((search_thread.nodes & stop_test_mask) == 0 && stop_test_fired()) return beta;
    // The per-ply tables hold FULL_WIDTH_PLY_LIMIT full-width plies whatever depth
    // limit the operator set; beyond either the quiescence search decides.
    if (tree.ply >= limits.depth || tree.ply >= FULL_WIDTH_PLY_LIMIT) return quiesce(alpha, beta);
    if (drawn_by_rule()) return 0;

    // Pruning before the move loop trusts the static evaluation, so it stays out of
    // check, out of nodes that may show their line, out of pawn endings (zugzwang) and
    // away from mate scores.
    const int eval = in_check ? 0 : evaluate(alpha, beta);
    const MovePair probe_move = ordering.hash_move;
    const bool both_have_pieces = pos.white_pieces > 0 && pos.black_pieces > 0;
    const bool ordinary_beta = beta > -MATE_THRESHOLD && beta < MATE_THRESHOLD;
    const bool may_prune = !in_check && !pv_node && both_have_pieces && ordinary_beta;

    bool try_null;
    if (shallow_settles(alpha, beta, depth, eval, may_prune, probe_move.from == 0, null_move, try_null, score))
        return score;

    int mate_threat = 0;
    if (try_null && may_prune && eval >= beta) {
        if (null_move_settles(alpha, beta, depth, mate_threat, score)) return score;
        // The searches of the pass probed other positions; the node orders its own
        // moves by its own probe's move, restored here.
        ordering.hash_move = probe_move;
    }

    deepen_for_a_first_move(alpha, beta, depth, in_check, eval);

    // The move loop: every legal move, best-ordered, extended, pruned or reduced.
    gen_moves(in_check);
    // The parts of the extension tests that hold for every move of the node. Lines
    // longer than twice the iteration are extended by checks alone.
    const bool only_checks_extend = tree.ply + 1 > 2 * search_thread.iteration_depth;
    const RecaptureTarget recapture = recapture_target();
    int best = -INFINITE_SCORE;
    MovePair best_move{0, 0};
    int legal = 0;
    const int loop_alpha = alpha;

    int order;
    for (int idx; (idx = pick_move(&order)) >= 0;) {
        const Move m = tree.moves[idx];
        make_move(idx);
        // The child evaluates, and unless it drops into the quiescence search it reads
        // its table slot first: start the loads now. A child of a node at depth 1 probes
        // only when it is extended (a check always is), which is known further down.
        __builtin_prefetch(&eval_cache_slot(pos.hash_key));
        if (depth >= 2) __builtin_prefetch(&tt[tt_index(pos.hash_key)]);
        if (!made_move_legal(in_check, EVERY_MAN)) {
            take_back();
            continue;
        }
        ++legal;
        // Below the root every position was reached by a legal move, so the move alone
        // tells whether it checks; the root may be a position set up after a side flip.
        const int gives_check = tree.ply >= 2 ? move_gives_check() : attacked(own_king(), -pos.side);
        const int ext = extension(m, gives_check, only_checks_extend, recapture);
        if (depth < 2 && ext > 0) __builtin_prefetch(&tt[tt_index(pos.hash_key)]);

        // A late quiet move: no extension, no threat, nothing special about it, and an
        // ordering score that no table raised (only history counters stay below half
        // of their running maximum, read as it stands now). The piece counts are those
        // after the move.
        const bool late_quiet = !in_check && ext == 0 && !mate_threat && pos.white_pieces > 0 && pos.black_pieces > 0 &&
                                m.castle == 0 && m.promotion == 0 && order < ordering.history_max / 2;

        // Late-move pruning: near the leaves, outside the line shown and with alpha well
        // above the balance, the late quiet moves past a count that grows with depth are
        // not searched at all.
        if (depth < PRUNE_DEPTHS && late_quiet && !pv_node && m.ep_capture == 0 &&
            legal >= prune_move_count[depth] && alpha > 16 * depth + 256) {
            take_back();
            continue;
        }

        const int s = search_made_move(alpha, beta, depth, depth - 1 + ext, gives_check, late_quiet, legal);
        take_back();
        if (search_thread.abort) return beta;

        if (s > best) {
            best = s;
            best_move = {m.from, m.to};
            if (s > alpha) {
                cutoff_update(m, s, beta, depth, tree.ply);
                if (s >= beta) {
                    tt_store(depth, BOUND_LOWER, s, m.from, m.to);
                    return s;
                }
                alpha = s;
                update_line(tree.ply, m);
            }
        }
    }

    // A stopped search stores nothing it did not finish. No legal move: mated (scored
    // by the distance from the root, so that a nearer mate scores higher) or stalemated.
    if (search_thread.abort) return beta;
    if (legal == 0) return in_check ? tree.ply - MATE_SCORE : 0;
    tt_store(depth, best <= loop_alpha ? BOUND_UPPER : BOUND_EXACT, best, best_move.from, best_move.to);
    return best;
}

// Move ordering: the search's updates of the ordering tables (which the generators
// read, so they live with the position) and the picking of moves best first.
#pragma once

#include <array>
#include <cstdint>

#include "position/movegen.h"
#include "position/order_tables.h"
#include "position/types.h"


// Zero the killers and history at the start of a search.
void clear_ordering();

// Called when a searched move's score rose above the node's alpha.
void cutoff_update(const Move& m, int score, int beta, int depth, int at_ply);

// The picking state behind pick_move, kept per ply. The first pick of a list scans it
// once and keeps the two runners-up in order, which are the next two picks; a list
// still in use after SCANNED_PICKS picks is sorted once and taken in turn.
inline constexpr int SCANNED_PICKS = 3;
inline constexpr int PICKED = -INFINITE_SCORE;  // scores at or below this are spent
// One per search thread. Written by scan_pick and pick_move (runners_up) and by
// sort_rest (the sorted run), read by pick_move.
struct PickState {
    std::array<std::array<int, SCANNED_PICKS - 1>, PLY_CAPACITY + 1> runners_up;  // index, or -1 for none
    std::array<std::uint16_t, MOVE_STACK_SIZE> sorted_index;  // a sorted ply's unpicked moves, best first
    std::array<int, PLY_CAPACITY + 1> sorted_end;             // end of that ply's run in sorted_index
};
extern thread_local constinit PickState picks;
int scan_pick(int begin, int end);  // the first pick: best index or -1; fills runners_up[ply]
void sort_rest(int begin, int end); // the unpicked moves of [begin, end) into the ply's sorted run

// Index of the best-scored unpicked move of the current ply's list, or -1 when none is
// left; *score receives its ordering score. The move is marked as picked. Equal scores
// come in generation order. Inline: it runs once per move searched.
inline int pick_move(int* score) {
    const int p = tree.ply;
    int& taken = tree.list_picks[p];
    int best;
    if (taken == 0) {
        // Quiescence lists are often empty or a single capture: no scan for those.
        const int begin = tree.list_start[p], end = tree.list_start[p + 1];
        if (end - begin > 1) {
            best = scan_pick(begin, end);
        } else {
            best = begin < end && tree.moves[begin].score > PICKED ? begin : -1;
            picks.runners_up[p][0] = -1;
        }
    } else if (taken < SCANNED_PICKS) {
        best = picks.runners_up[p][taken - 1];
    } else {
        // The run starts where the list does; only the first pick after the scanned
        // ones pays for the sort, the rest are a read each.
        if (taken == SCANNED_PICKS) sort_rest(tree.list_start[p], tree.list_start[p + 1]);
        const int k = tree.list_start[p] + taken - SCANNED_PICKS;
        best = k < picks.sorted_end[p] ? picks.sorted_index[k] : -1;
    }
    if (best < 0) return -1;
    *score = tree.moves[best].score;
    tree.moves[best].score = PICKED;
    ++taken;
    return best;
}

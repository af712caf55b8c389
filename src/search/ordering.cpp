#include "search/ordering.h"

#include <cstdint>

#include "position/board.h"
#include "position/movegen.h"

thread_local constinit PickState picks{};

// The same moves in the same order as a scan per pick would give, as the scores of a
// ply's list do not change while it is picked from: sorted stably, best first, so equal
// scores keep their generation order.
void sort_rest(int begin, int end) {
    auto& run = picks.sorted_index;
    int n = begin;
    for (int i = begin; i < end; ++i) {
        const int s = tree.moves[i].score;
        if (s <= PICKED) continue;
        int j = n++;
        for (; j > begin && tree.moves[run[j - 1]].score < s; --j) run[j] = run[j - 1];
        run[j] = static_cast<std::uint16_t>(i);
    }
    picks.sorted_end[tree.ply] = n;
}

void clear_ordering() {
    ordering.mate_killer.fill({0, 0});
    ordering.killer1.fill({0, 0});
    ordering.killer2.fill({0, 0});
    for (auto& plane : ordering.history)
        for (auto& row : plane) row.fill(0);
    ordering.history_max = 0;
}

void cutoff_update(const Move& m, int score, int beta, int depth, int at_ply) {
    // Counters grow only from deep nodes, so the first iterations of a search
    // order quiet moves purely by generation order and the killers.
    int& counter = ordering.history[pos.board[m.from] + 7][m.from][m.to];
    counter += depth / 6;
    if (counter > ordering.history_max) ordering.history_max = counter < HISTORY_MAX_CAP ? counter : HISTORY_MAX_CAP;
    if (score < beta) return;
    if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) {
        ordering.mate_killer[at_ply] = {m.from, m.to};
    } else if (m.captured == 0 && m.promotion < QUEEN) {
        ordering.killer2[at_ply] = ordering.killer1[at_ply];
        ordering.killer1[at_ply] = {m.from, m.to};
    }
}

// The three best of [begin, end), each the earliest of its score.
int scan_pick(int begin, int end) {
    static_assert(SCANNED_PICKS == 3);
    int i1 = -1, i2 = -1, i3 = -1;
    int s1 = PICKED, s2 = PICKED, s3 = PICKED;
    for (int i = begin; i < end; ++i) {
        const int s = tree.moves[i].score;
        if (s <= s3) continue;
        if (s > s2) {
            i3 = i2;
            s3 = s2;
            if (s > s1) {
                i2 = i1;
                s2 = s1;
                i1 = i;
                s1 = s;
            } else {
                i2 = i;
                s2 = s;
            }
        } else {
            i3 = i;
            s3 = s;
        }
    }
    picks.runners_up[tree.ply] = {i2, i3};
    return i1;
}

#include "search/ordering.h"

#include "position/board.h"
#include "position/movegen.h"

MovePair hash_move;
std::array<std::array<MovePair, PLY_CAPACITY>, PLY_CAPACITY> pv;
std::array<MovePair, PLY_CAPACITY> mate_killer, killer1, killer2;
std::array<std::array<std::array<int, BOARD_CELLS>, BOARD_CELLS>, HISTORY_PLANES> history;
int history_max;

namespace {
constexpr int PICKED = -INFINITE_SCORE;  // scores at or below this are spent
}

void clear_ordering() {
    mate_killer.fill({0, 0});
    killer1.fill({0, 0});
    killer2.fill({0, 0});
    for (auto& plane : history)
        for (auto& row : plane) row.fill(0);
    history_max = 0;
}

void cutoff_update(const Move& m, int score, int beta, int depth, int at_ply) {
    // Counters grow only from deep nodes, so the first iterations of a search
    // order quiet moves purely by generation order and the killers.
    int& counter = history[board[m.from] + 7][m.from][m.to];
    counter += depth / 6;
    if (counter > history_max) history_max = counter < HISTORY_MAX_CAP ? counter : HISTORY_MAX_CAP;
    if (score < beta) return;
    if (score > MATE_THRESHOLD || score < -MATE_THRESHOLD) {
        mate_killer[at_ply] = {m.from, m.to};
    } else if (m.captured == 0 && m.promotion < QUEEN) {
        killer2[at_ply] = killer1[at_ply];
        killer1[at_ply] = {m.from, m.to};
    }
}

int pick_move(int* score) {
    int best = -1;
    int best_score = PICKED;
    const int end = list_start[ply + 1];
    for (int i = list_start[ply]; i < end; ++i) {
        if (moves[i].score > best_score) {
            best_score = moves[i].score;
            best = i;
        }
    }
    if (best >= 0) {
        *score = best_score;
        moves[best].score = PICKED;
    }
    return best;
}

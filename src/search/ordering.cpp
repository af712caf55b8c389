#include "search/ordering.h"

#include <cstdint>

#include "position/board.h"
#include "position/movegen.h"

MovePair hash_move;
std::array<std::array<MovePair, PLY_CAPACITY>, PLY_CAPACITY> pv;
std::array<MovePair, PLY_CAPACITY> mate_killer, killer1, killer2;
std::array<std::array<std::array<int, BOARD_CELLS>, BOARD_CELLS>, HISTORY_PLANES> history;
int history_max;

namespace {
constexpr int PICKED = -INFINITE_SCORE;  // scores at or below this are spent

// Most nodes end after their first move or two, so the first picks just scan the list.
// A list still in use after SCANNED_PICKS picks is sorted once (stably, best first,
// so equal scores keep their generation order) and the rest is taken in turn: the
// same moves in the same order as further scans would give.
constexpr int SCANNED_PICKS = 3;
std::array<std::uint16_t, MOVE_STACK_SIZE> sorted_index;  // a sorted ply's unpicked moves, best first
std::array<int, PLY_CAPACITY + 1> sorted_end;             // end of that ply's run in sorted_index

void sort_rest(int begin, int end) {
    int n = begin;
    for (int i = begin; i < end; ++i) {
        const int s = moves[i].score;
        if (s <= PICKED) continue;
        int j = n++;
        for (; j > begin && moves[sorted_index[j - 1]].score < s; --j) sorted_index[j] = sorted_index[j - 1];
        sorted_index[j] = static_cast<std::uint16_t>(i);
    }
    sorted_end[ply] = n;
}
}  // namespace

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
    const int begin = list_start[ply], end = list_start[ply + 1];
    int& picks = list_picks[ply];
    if (picks < SCANNED_PICKS) {
        int best = -1;
        int best_score = PICKED;
        for (int i = begin; i < end; ++i) {
            if (moves[i].score > best_score) {
                best_score = moves[i].score;
                best = i;
            }
        }
        if (best >= 0) {
            *score = best_score;
            moves[best].score = PICKED;
            ++picks;
        }
        return best;
    }
    if (picks == SCANNED_PICKS) sort_rest(begin, end);
    const int k = begin + picks - SCANNED_PICKS;
    if (k >= sorted_end[ply]) return -1;
    const int best = sorted_index[k];
    *score = moves[best].score;
    moves[best].score = PICKED;
    ++picks;
    return best;
}

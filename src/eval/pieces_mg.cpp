#include "eval/pieces_mg.h"

#include "eval/eval_state.h"
#include "position/board.h"

namespace {

constexpr int sq(int file, int rank) { return square_of(file, rank); }

template <int C>
int enemy_king() { return C == WHITE ? pos.black_king : pos.white_king; }

template <int C>
int development() { return C == WHITE ? scratch.white_development : scratch.black_development; }

// A file without a pawn of either colour.
bool pawnless_file(int f) { return scratch.white_pawn_rank[f] == NO_WHITE_PAWN && scratch.black_pawn_rank[f] == NO_BLACK_PAWN; }

int abs_int(int x) { return x < 0 ? -x : x; }

// Longer rules first: the first matching row wins.
constexpr TrapRule white_traps_mg[] = {
    {sq(1, 7), sq(2, 6), sq(3, 7), -280}, {sq(1, 7), sq(2, 6), 0, -140}, {sq(2, 8), sq(3, 7), sq(2, 6), -280},
    {sq(8, 7), sq(7, 6), sq(6, 7), -120}, {sq(8, 7), sq(7, 6), 0, -80},  {sq(7, 8), sq(6, 7), sq(7, 6), -120},
};
// The squares mirror White's by rank, but the scores do not: here both wings cost the same.
constexpr TrapRule black_traps_mg[] = {
    {sq(1, 2), sq(2, 3), sq(3, 2), -180}, {sq(1, 2), sq(2, 3), 0, -140}, {sq(2, 1), sq(3, 2), sq(2, 3), -180},
    {sq(8, 2), sq(7, 3), sq(6, 2), -180}, {sq(8, 2), sq(7, 3), 0, -140}, {sq(7, 1), sq(6, 2), sq(7, 3), -180},
};

}  // namespace

template <int C>
int knight_mg(int s) {
    const SquareTable& table = C == WHITE ? white_knight_table : black_knight_table;
    const int empty = count_bits(knight_bits[s] & ~(pos.white_men | pos.black_men));
    return table[s] + knight_target_weight[s] + knight_mobility[empty] + piece_tropism[distance[s][enemy_king<C>()]];
}

template <int C>
int bishop_mg(int s) {
    if (const int trap = trapped_bishop<C, C == WHITE ? white_traps_mg : black_traps_mg>(s); trap != 0) return trap;
    int t = 0;
    const int enemy_pawn = -C * PAWN;
    if (C == WHITE) {
        if ((s == sq(1, 6) && pos.board[sq(2, 5)] == enemy_pawn) || (s == sq(8, 6) && pos.board[sq(7, 5)] == enemy_pawn))
            t -= 50;
    } else {
        if ((s == sq(1, 3) && pos.board[sq(2, 4)] == enemy_pawn) || (s == sq(8, 3) && pos.board[sq(7, 4)] == enemy_pawn))
            t -= 50;
    }
    int weight = 0, count = 0;
    slide_scan<Rays::diagonal>(s, weight, count);
    const SquareTable& table = C == WHITE ? white_bishop_table : black_bishop_table;
    return t + table[s] + weight + bishop_mobility[count] + piece_tropism[distance[s][enemy_king<C>()]];
}

template <int C>
int rook_mg(int s) {
    const int king = C == WHITE ? pos.white_king : pos.black_king;
    const int back = C == WHITE ? 1 : 8, second = C == WHITE ? 2 : 7;
    const bool castled = C == WHITE ? pos.white_castled : pos.black_castled;
    if (!castled) {
        const bool king_side = king == sq(6, back) || king == sq(7, back);
        const bool queen_side = king == sq(2, back) || king == sq(3, back);
        if (king_side && (s == sq(7, back) || s == sq(8, back) || s == sq(7, second) || s == sq(8, second))) return -80;
        if (queen_side && (s == sq(1, back) || s == sq(2, back) || s == sq(1, second) || s == sq(2, second))) return -80;
    }
    int t = rook_table[s];
    if (development<C>() < 6) return t;

    if (rank_of[s] == (C == WHITE ? 7 : 2)) t += 30;
    const int f = file_of[s];
    const bool near_king = abs_int(f - file_of[enemy_king<C>()]) <= 1;
    if (C == WHITE) {
        if (scratch.white_pawn_rank[f] == NO_WHITE_PAWN) {
            if (near_king) t += 10;
            t += scratch.black_pawn_rank[f] == NO_BLACK_PAWN ? 30 : 10;
        }
    } else {
        // Black's rook only earns on a file toward the white king.
        if (scratch.black_pawn_rank[f] == NO_BLACK_PAWN && near_king) t += scratch.white_pawn_rank[f] == NO_WHITE_PAWN ? 30 : 10;
    }
    int weight = 0, count = 0;
    slide_scan<Rays::straight>(s, weight, count);
    t += weight + rook_mobility[count] + piece_tropism[distance[s][enemy_king<C>()]];

    RememberedSquares& m = scratch.remembered[side_slot(C)];
    (m.first_rook == 0 ? m.first_rook : m.last_rook) = s;
    return t;
}

template <int C>
int queen_mg(int s) {
    const int r = rank_of[s];
    if (development<C>() < 6) return (C == WHITE ? r > 2 : r < 7) ? -20 : 0;
    int t = r == (C == WHITE ? 7 : 2) ? 10 : 0;
    int weight = 0, count = 0;
    slide_scan<Rays::both>(s, weight, count);
    t += queen_table_mg[s] + weight + queen_mobility[count] + queen_tropism[distance[s][enemy_king<C>()]];
    scratch.remembered[side_slot(C)].last_queen = s;
    return t;
}

template <int C>
int king_mg(int s) {
    int t = (C == WHITE ? white_king_table_mg : black_king_table_mg)[s];
    const bool castled = C == WHITE ? pos.white_castled : pos.black_castled;
    const int home = C == WHITE ? E1 : E8, a_rook = C == WHITE ? A1 : A8, h_rook = C == WHITE ? H1 : H8;
    if (!castled && (pos.touched[home] > 0 || (pos.touched[a_rook] > 0 && pos.touched[h_rook] > 0))) t -= 20;
    return t;
}

template <int C>
int knight_outpost(int s) {
    const int v = (C == WHITE ? white_outpost_table : black_outpost_table)[s];
    const int f = file_of[s], r = rank_of[s];
    int t = 0;
    if (C == WHITE) {
        if (r > scratch.black_pawn_rank[f - 1] && r > scratch.black_pawn_rank[f + 1]) t = v;
    } else {
        if (r < scratch.white_pawn_rank[f - 1] && r < scratch.white_pawn_rank[f + 1]) t = v;
    }
    const int ahead = 10 * C;
    const bool supported =
        pos.board[s + ahead] == -C * PAWN || pos.board[s - ahead + 1] == C * PAWN || pos.board[s - ahead - 1] == C * PAWN;
    if (supported) {
        const PieceCounts& enemy = scratch.piece_counts[side_slot(-C)];
        const bool no_challenger =
            enemy.knights == 0 && (enemy.bishops == 0 || (enemy.bishops == 1 && dark_square[s] == 1));
        t += no_challenger ? v + v / 2 : v / 2;
    }
    return t;
}

template <int C>
int rook_pairs_mg() {
    const RememberedSquares& m = scratch.remembered[side_slot(C)];
    const int seventh = C == WHITE ? 7 : 2;
    if (m.last_rook != 0) {
        const int f = file_of[m.first_rook];
        if (f == file_of[m.last_rook] && pawnless_file(f)) return 30;
        if (rank_of[m.first_rook] == seventh && rank_of[m.last_rook] == seventh) {
            const int king_rank = rank_of[enemy_king<C>()];
            const bool king_cornered = C == WHITE ? king_rank >= 7 : king_rank <= 2;
            return king_cornered ? 40 : 30;
        }
        return 0;
    }
    if (m.first_rook != 0 && m.last_queen != 0) {
        const int f = file_of[m.first_rook];
        if (f == file_of[m.last_queen] && pawnless_file(f)) return 20;
        if (rank_of[m.first_rook] == seventh && rank_of[m.last_queen] == seventh) return 30;
    }
    return 0;
}

#define TOLVERA_INSTANTIATE(C)                 \
    template int knight_mg<C>(int);            \
    template int bishop_mg<C>(int);            \
    template int rook_mg<C>(int);              \
    template int queen_mg<C>(int);             \
    template int king_mg<C>(int);              \
    template int knight_outpost<C>(int);       \
    template int rook_pairs_mg<C>();
TOLVERA_INSTANTIATE(WHITE)
TOLVERA_INSTANTIATE(BLACK)
#undef TOLVERA_INSTANTIATE

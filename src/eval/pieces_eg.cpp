#include "eval/pieces_eg.h"

#include "eval/eval_state.h"
#include "position/board.h"

namespace {

constexpr int sq(int file, int rank) { return square_of(file, rank); }

// The first match wins, so a three-square row must precede the two-square row it extends: a7, b6,
// c7 would otherwise stop at -140.
constexpr TrapRule white_traps_eg[] = {
    {sq(1, 7), sq(2, 6), sq(3, 7), -180}, {sq(1, 7), sq(2, 6), 0, -140}, {sq(2, 8), sq(3, 7), sq(2, 6), -180},
    {sq(8, 7), sq(7, 6), sq(6, 7), -180}, {sq(8, 7), sq(7, 6), 0, -140}, {sq(7, 8), sq(6, 7), sq(7, 6), -180},
};
constexpr TrapRule black_traps_eg[] = {
    {sq(1, 2), sq(2, 3), sq(3, 2), -180}, {sq(1, 2), sq(2, 3), 0, -140}, {sq(2, 1), sq(3, 2), sq(2, 3), -180},
    {sq(8, 2), sq(7, 3), sq(6, 2), -180}, {sq(8, 2), sq(7, 3), 0, -140}, {sq(7, 1), sq(6, 2), sq(7, 3), -180},
};

template <int C>
constexpr int seventh_rank() { return C == WHITE ? 7 : 2; }

int abs_int(int x) { return x < 0 ? -x : x; }

}  // namespace

template <int C>
int knight_eg(int s) {
    const int empty = count_bits(knight_bits[s] & ~(pos.white_men | pos.black_men));
    return (C == WHITE ? white_knight_table : black_knight_table)[s] + knight_target_weight[s] + knight_mobility[empty];
}

template <int C>
int bishop_eg(int s) {
    if (const int trap = trapped_bishop<C, C == WHITE ? white_traps_eg : black_traps_eg>(s); trap != 0) return trap;
    scratch.remembered[side_slot(C)].bishop_colour = dark_square[s];
    int weight = 0, count = 0;
    slide_scan<Rays::diagonal>(s, weight, count);
    return (C == WHITE ? white_bishop_table : black_bishop_table)[s] + weight + bishop_mobility[count];
}

template <int C>
int rook_eg(int s) {
    int weight = 0, count = 0;
    slide_scan<Rays::straight>(s, weight, count);
    int t = rook_table[s] + weight + rook_mobility[count];
    if (rank_of[s] == seventh_rank<C>()) t += 30;
    const int f = file_of[s];
    const bool near_king = abs_int(f - file_of[C == WHITE ? pos.black_king : pos.white_king]) <= 1;
    if (C == WHITE) {
        if (scratch.white_pawn_rank[f] == NO_WHITE_PAWN) {
            if (near_king) t += 10;
            t += scratch.black_pawn_rank[f] == NO_BLACK_PAWN ? 40 : 10;
        }
    } else {
        // As in the middlegame, Black's rook only earns on a file toward the white king.
        if (scratch.black_pawn_rank[f] == NO_BLACK_PAWN && near_king) t += scratch.white_pawn_rank[f] == NO_WHITE_PAWN ? 40 : 10;
    }
    return t;
}

template <int C>
int queen_eg(int s) {
    const bool seventh = rank_of[s] == seventh_rank<C>();
    int t = seventh ? 20 : 0;
    t += queen_table_eg[s];
    if (seventh) t += 10;
    int weight = 0, count = 0;
    slide_scan<Rays::both>(s, weight, count);
    t += weight + queen_mobility[count];
    return t + queen_tropism[distance[s][C == WHITE ? pos.black_king : pos.white_king]];
}

template <int C>
int king_eg(int s) {
    int t = king_table_eg[s];
    if (pos.white_pieces <= 1 && pos.black_pieces <= 1) {
        const int apart = abs_int(pos.white_king - pos.black_king);
        if (apart == 20 || apart == 2) t += pos.side == C ? -20 : 20;  // the side to move has lost the opposition
    }
    return t;
}

#define TOLVERA_INSTANTIATE(C)          \
    template int knight_eg<C>(int);     \
    template int bishop_eg<C>(int);     \
    template int rook_eg<C>(int);       \
    template int queen_eg<C>(int);      \
    template int king_eg<C>(int);
TOLVERA_INSTANTIATE(WHITE)
TOLVERA_INSTANTIATE(BLACK)
#undef TOLVERA_INSTANTIATE

#include "eval/endgames.h"

#include "eval/eval.h"
#include "position/board.h"

namespace {

// The two sides of a special endgame: the stronger side has more material.
struct Sides {
    int strong;  // colour
    int attacker, defender;  // king squares
};
Sides sides() {
    const int strong = pos.white_material > pos.black_material ? WHITE : BLACK;
    return strong == WHITE ? Sides{WHITE, pos.white_king, pos.black_king} : Sides{BLACK, pos.black_king, pos.white_king};
}

// The first square holding code, or 0 when none does: no table is indexed with that 0.
int find_piece(int code) {
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s)
        if (pos.board[s] == code) return s;
    return 0;
}

// The first non-king man of a colour, for the lone-piece routines.
int find_man(int colour) {
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) {
        const int code = pos.board[s];
        if (code != BORDER && code * colour > 0 && code * colour != KING) return s;
    }
    return 0;
}

// Ranks count from the colour's own side: a black pawn on rank 2 has relative rank 7.
int relative_rank_of(int colour, int s) { return colour == WHITE ? rank_of[s] : 9 - rank_of[s]; }
int promotion_square(int colour, int s) { return square_of(file_of[s], colour == WHITE ? 8 : 1); }

// A bishop attacks a square when it is the first man met along a diagonal from it.
bool bishop_attacks(int bishop, int target) {
    for (const int step : diagonal_steps) {
        int q = target + step;
        while (pos.board[q] == EMPTY) q += step;
        if (q == bishop) return true;
    }
    return false;
}

// s is from the stronger side's point of view.
int for_side(int s, int strong, int side_to_move) { return strong == side_to_move ? s : -s; }

int store(int score, int side_to_move) {
    eval_cache_store(score, side_to_move);
    return score;
}

}  // namespace

int lone_king_mate(int side_to_move) {
    const Sides k = sides();
    const int material = k.strong == WHITE ? pos.white_material : pos.black_material;
    const int s = material - mate_edge[k.defender] - 12 * distance[k.attacker][k.defender] + 300;
    return store(for_side(s, k.strong, side_to_move), side_to_move);
}

int bishop_knight_mate(int side_to_move) {
    const Sides k = sides();
    const int bishop = find_piece(k.strong * BISHOP);
    if (bishop == 0) return NOT_RECOGNISED;
    const SquareTable& t = dark_square[bishop] ? bn_table_dark_bishop : bn_table_light_bishop;
    // The table value is subtracted, so its low corners are the goal: at king distance 2 a corner
    // worth 0 scores 626, one worth 200 scores 426.
    const int s = 650 - t[k.defender] - 12 * distance[k.attacker][k.defender];
    return store(for_side(s, k.strong, side_to_move), side_to_move);
}

int one_piece_each(int side_to_move) {
    if (pos.white_material == pos.black_material) {
        const int own = side_to_move == WHITE ? pos.white_king : pos.black_king;
        const int enemy = side_to_move == WHITE ? pos.black_king : pos.white_king;
        return store(mate_edge[own] - mate_edge[enemy], side_to_move);
    }
    const Sides k = sides();
    const int big = k.strong == WHITE ? pos.white_material : pos.black_material;
    const int small = k.strong == WHITE ? pos.black_material : pos.white_material;
    const int kings = distance[k.attacker][k.defender];
    const int edge = mate_edge[k.defender];
    const int lone = find_man(-k.strong);
    if (lone == 0) return NOT_RECOGNISED;
    int s;
    if (big == 1030 && small == 530) {
        s = 10 * (distance[k.defender][lone] - kings) - edge + 500;
    } else if (big == 530 && small == 330) {
        s = 10 * (-kings - distance[k.defender][lone]) - edge + 230;
        if (dark_square[lone] == dark_square[k.defender]) s -= 50;
    } else if (big == 530 && small == 320) {
        s = 10 * (distance[k.defender][lone] - kings) - edge + 250;
    } else {
        s = big - small - edge - 10 * kings;
    }
    return store(for_side(s, k.strong, side_to_move), side_to_move);
}

int queen_pawn(int side_to_move) {
    const Sides k = sides();
    const int pawn = find_piece(-k.strong * PAWN);
    if (pawn == 0) return NOT_RECOGNISED;
    const int f = file_of[pawn];
    const bool drawn_file = f == 1 || f == 3 || f == 6 || f == 8;
    int s;
    // The pawn belongs to the weaker side. One step from promotion on one of these files, with its
    // king within 2, it holds the draw; otherwise only the distance between the kings counts, for
    // example 850 - 60 = 790 at distance 3.
    if (drawn_file && relative_rank_of(-k.strong, pawn) == 7 && distance[k.defender][pawn] <= 2) s = 0;
    else s = 850 - 20 * distance[k.attacker][k.defender];
    return store(for_side(s, k.strong, side_to_move), side_to_move);
}

int bishop_pawn_king(int side_to_move) {
    const Sides k = sides();
    const int pawn = find_piece(k.strong * PAWN), bishop = find_piece(k.strong * BISHOP);
    if (pawn == 0 || bishop == 0) return NOT_RECOGNISED;
    const int bishop_colour = dark_square[bishop];
    const int promotion = promotion_square(k.strong, pawn);
    const int f = file_of[pawn];
    int s;
    // An edge pawn is drawn when the bishop cannot control the promotion square and the defending
    // king is on it or next to it. Otherwise a pawn on relative rank 5 scores 400 + 100 = 500.
    if ((f == 1 || f == 8) && bishop_colour != dark_square[promotion] && distance[k.defender][promotion] <= 1) s = 0;
    else s = 400 + 20 * relative_rank_of(k.strong, pawn);
    return store(for_side(s, k.strong, side_to_move), side_to_move);
}

int bishop_pawn_bishop(int side_to_move) {
    const Sides k = sides();
    const int pawn = find_piece(k.strong * PAWN);
    const int own_bishop = find_piece(k.strong * BISHOP), enemy_bishop = find_piece(-k.strong * BISHOP);
    if (pawn == 0 || own_bishop == 0 || enemy_bishop == 0) return NOT_RECOGNISED;
    const int promotion = promotion_square(k.strong, pawn);
    // One rank is 10 cells of the board array, and the colour's sign gives the pawn's direction.
    const int ahead = 10 * k.strong;
    const int rel = relative_rank_of(k.strong, pawn);
    const bool defender_in_front = file_of[k.defender] == file_of[pawn] &&
                                   (k.strong == WHITE ? rank_of[k.defender] > rank_of[pawn]
                                                      : rank_of[k.defender] < rank_of[pawn]);
    int s;
    // A bishop never reaches squares of the other colour, so it cannot drive the blocking king
    // away.
    if (defender_in_front && dark_square[k.defender] != dark_square[own_bishop]) {
        s = 0;
    } else if (dark_square[own_bishop] != dark_square[enemy_bishop]) {
        s = 0;
        for (int q = pawn + ahead; q != promotion; q += ahead)
            if (bishop_attacks(enemy_bishop, q)) {
                s = rel;
                break;
            }
    } else {
        // With bishops on the same colour the kings race for the promotion square: defender 2
        // away, attacker 3 away and relative rank 5 give -5 + 100 + 100 = 195.
        s = 5 * (distance[k.defender][promotion] - distance[k.attacker][promotion]) + 20 * rel + 100;
        const int one = pawn + ahead, two = pawn + 2 * ahead;
        // From relative rank 7 the second square ahead lies beyond the board, so on_board must be
        // tested before bishop_attacks looks out from it.
        if (bishop_attacks(enemy_bishop, one) || (on_board(two) && bishop_attacks(enemy_bishop, two))) s -= 100;
    }
    return store(for_side(s, k.strong, side_to_move), side_to_move);
}

int king_pawn_king(int side_to_move) {
    const Sides k = sides();
    const int strong = k.strong;
    const bool strong_to_move = side_to_move == strong;
    const int pawn = find_piece(strong * PAWN);
    if (pawn == 0) return NOT_RECOGNISED;
    const int promotion = promotion_square(strong, pawn);
    const int p = relative_rank_of(strong, pawn);
    const int w = 400 + 20 * p;
    const int win = strong_to_move ? w : -w;  // W for the side to move
    const int defender_to_promotion = distance[k.defender][promotion];
    const int attacker_to_promotion = distance[k.attacker][promotion];
    const int pawn_to_promotion = distance[pawn][promotion];

    // The pawn outruns the king. If it needs 3 steps and the king 4, it wins with the move; with
    // the defender to move, 4 - 1 is not more than 3, so the tests below decide.
    if (strong_to_move && pawn_to_promotion < defender_to_promotion) return w;
    if (!strong_to_move && defender_to_promotion - 1 > pawn_to_promotion) return -w;

    const int f = file_of[pawn];
    if (f == 1 || f == 8) {
        if (strong == WHITE) {
            if (strong_to_move && defender_to_promotion < attacker_to_promotion) return 0;
            if (!strong_to_move && defender_to_promotion < attacker_to_promotion - 1) return 0;
        } else if (strong_to_move && defender_to_promotion < attacker_to_promotion) {
            return 0;  // a black pawn has no test with White to move
        }
        if (defender_to_promotion <= 2 && relative_rank_of(strong, k.defender) >= 7) return 0;
        // If no draw was found for the edge pawn, the score is graded: defender 3 away, attacker 2
        // away and relative rank 4 give 5 + 80 + 100 = 185.
        const int s = 5 * (defender_to_promotion - attacker_to_promotion) + 20 * p + 100;
        return strong_to_move ? s : -s;
    }

    const int kr = relative_rank_of(strong, k.attacker);
    const bool opposed = k.defender == k.attacker + 20 * strong;  // two squares straight in front
    if (kr == p + 2) return win;
    if (kr == p + 1) {
        if (kr == 6) return win;
        if (kr <= 5) {
            // With the kings opposed, whoever must move gives way: the stronger side then only
            // draws, while the defender loses.
            if (opposed) return strong_to_move ? 0 : -w;
            return win;
        }
    }
    if (kr == p) {
        // d is how many ranks the defender stands beyond the pawn. He holds from 2 to 4 ranks
        // ahead when the stronger side moves; having the move himself widens that to 1 to 5, since
        // he can step into place first.
        const int d = relative_rank_of(strong, k.defender) - p;
        if ((d < 2 || d > 4) && strong_to_move) return w;
        if ((d <= 0 || d > 5) && !strong_to_move) return -w;
        if (p == 6) {
            if (opposed) return 0;
            return strong_to_move ? w : 0;
        }
    }
    if (p == 7 && kr == 6) {
        if (k.defender == promotion) return strong_to_move && k.attacker == pawn - 10 * strong ? w : 0;
        return strong_to_move ? w : 0;
    }
    return 0;
}

#include "eval/development.h"

#include "eval/eval_state.h"
#include "eval/eval_tables.h"
#include "position/board.h"

namespace {

constexpr int sq(int file, int rank) { return square_of(file, rank); }

int white_development_term() {
    int t = 0;
    if (board[sq(4, 2)] == PAWN && board[sq(4, 3)] != EMPTY) t -= 20;
    if (board[sq(5, 2)] == PAWN && board[sq(5, 3)] != EMPTY) t -= 20;
    int count = 0;
    if (white_castled) {
        t += 20;
        count = 1;
    }
    for (const int s : {sq(5, 2), sq(4, 2), int{B1}, int{C1}, int{F1}, int{G1}})
        if (touched[s] > 0) ++count;
    if (board[sq(4, 4)] == PAWN || board[sq(5, 4)] == PAWN) t += 10;
    if (white_pawns < black_pawns && white_pieces == black_pieces) t -= 40;
    white_development = count;
    return t + development_penalty[count];
}

int black_development_term() {
    int t = 0;
    if (board[sq(4, 7)] == -PAWN && board[sq(4, 6)] != EMPTY) t -= 20;
    if (board[sq(5, 7)] == -PAWN && board[sq(5, 6)] != EMPTY) t -= 20;
    int count = 0;
    if (black_castled) {
        t += 20;
        count = 1;
    }
    for (const int s : {sq(5, 7), sq(4, 7), int{B8}, int{C8}, int{F8}, int{G8}})
        if (touched[s] > 0) ++count;
    if (board[sq(4, 5)] == -PAWN || board[sq(5, 5)] == -PAWN) t += 10;
    if (black_pawns < white_pawns && black_pieces == white_pieces) t -= 40;
    black_development = count;
    return t + development_penalty[count];
}

// Open and half-open files on and beside the king's file. own/enemy say whether a
// file holds a pawn of the king's side or of the opponent.
template <int C>
bool own_pawn_on(int file) {
    return C == WHITE ? white_pawn_rank[file] != NO_WHITE_PAWN : black_pawn_rank[file] != NO_BLACK_PAWN;
}
template <int C>
bool enemy_pawn_on(int file) {
    return C == WHITE ? black_pawn_rank[file] != NO_BLACK_PAWN : white_pawn_rank[file] != NO_WHITE_PAWN;
}

template <int C>
int open_files(int f) {
    int s = 0;
    if (!enemy_pawn_on<C>(f)) s += own_pawn_on<C>(f) ? -12 : -24;
    for (const int n : {f - 1, f + 1})
        if (n >= 1 && n <= 8 && !enemy_pawn_on<C>(n)) s += own_pawn_on<C>(n) ? -8 : -16;
    return s;
}

// Weights of one wing's shield, storm and near-pawn rules, named for the white king:
// "third" is the c- or f-file, "knight" the b- or g-file, "edge" the a- or h-file.
struct ShieldWeights {
    int third_home, third_advanced, third_missing;
    int knight_home, knight_fianchetto, knight_advanced, knight_missing;
    int edge_home, edge_advanced, edge_missing;
};
constexpr ShieldWeights white_queenside_shield = {8, 4, -4, 16, 16, 8, -8, 16, 8, -8};
constexpr ShieldWeights white_kingside_shield = {8, 4, 0, 12, 12, 4, -12, 8, 8, -8};
constexpr ShieldWeights black_queenside_shield = {8, 4, -4, 16, 16, 8, -8, 16, 8, -8};
constexpr ShieldWeights black_kingside_shield = {8, 4, -4, 16, 16, 8, -8, 8, 8, -8};

// Pawn shield of a wing whose edge file is edge and third file third (files 1..8).
template <int C>
int pawn_shield(const ShieldWeights& w, int edge, int knight, int third) {
    const int pawn = C * PAWN;
    const int home = C == WHITE ? 2 : 7, ahead = C == WHITE ? 3 : 6;
    int s = 0;
    if (board[sq(third, home)] == pawn) s += w.third_home;
    else if (board[sq(third, ahead)] == pawn) s += w.third_advanced;
    else s += w.third_missing;

    if (board[sq(knight, home)] == pawn) s += w.knight_home;
    else if (board[sq(knight, ahead)] == pawn)
        s += board[sq(knight, home)] == C * BISHOP ? w.knight_fianchetto : w.knight_advanced;
    else s += w.knight_missing;

    if (board[sq(edge, home)] == pawn) s += w.edge_home;
    else if (board[sq(edge, ahead)] == pawn) s += w.edge_advanced;
    else s += w.edge_missing;
    return s;
}

// Enemy pawns advancing on the shield files once the kings have castled on opposite
// wings; the first hit per file, nearest rank first.
template <int C>
int pawn_storm(int edge, int knight, int third) {
    const int enemy_pawn = -C * PAWN;
    const int ranks[3] = {C == WHITE ? 3 : 6, C == WHITE ? 4 : 5, C == WHITE ? 5 : 4};
    struct FileWeights {
        int file, w[3];
    };
    const FileWeights files[3] = {{third, {-18, -12, -8}}, {knight, {-24, -18, -12}}, {edge, {-24, -18, -12}}};
    int s = 0;
    for (const FileWeights& fw : files)
        for (int i = 0; i < 3; ++i)
            if (board[sq(fw.file, ranks[i])] == enemy_pawn) {
                s += fw.w[i];
                break;
            }
    return s;
}

// Enemy pawns close to the king's corner, when the kings stand on the same or
// neighbouring files. The four wings have their own rules.
int near_pawns_white_queenside() {
    int s = 0;
    if (board[sq(1, 3)] == -PAWN) s -= 16;
    else if (board[sq(1, 4)] == -PAWN) s -= 8;
    if (board[sq(2, 3)] == -PAWN) s -= 16;
    else if (board[sq(2, 4)] == -PAWN) s -= 8;
    return s;
}
int near_pawns_white_kingside() {
    int s = 0;
    if (board[sq(8, 3)] == -PAWN) s -= 8;
    else if (board[sq(8, 4)] == -PAWN) s -= 4;
    if (board[sq(7, 3)] == -PAWN) s -= 8;
    else if (board[sq(7, 4)] == -PAWN) s -= 4;
    return s;
}
int near_pawns_black_queenside() {
    int s = 0;
    if (board[sq(1, 6)] == PAWN) s -= 8;
    else if (board[sq(1, 5)] == PAWN) s -= 4;
    if (board[sq(2, 6)] == PAWN) s -= 8;
    else if (board[sq(2, 5)] == PAWN) s -= 4;
    return s;
}
int near_pawns_black_kingside() {
    int s = 0;  // each square on its own here
    if (board[sq(7, 6)] == PAWN) s -= 8;
    if (board[sq(7, 5)] == PAWN) s -= 4;
    if (board[sq(8, 6)] == PAWN) s -= 8;
    if (board[sq(8, 5)] == PAWN) s -= 4;
    return s;
}

template <int C>
int shelter(int king, int enemy_king, int enemy_material) {
    const int f = file_of[king], g = file_of[enemy_king];
    const int centre_last = C == WHITE ? 6 : 5;  // the black king leaves the centre rule one file earlier
    int s = open_files<C>(f);
    if (f >= 4 && f <= centre_last) return s * enemy_material / PIECE_MATERIAL_FULL;

    const bool queenside = f <= 3;
    const int edge = queenside ? 1 : 8, knight = queenside ? 2 : 7, third = queenside ? 3 : 6;
    const ShieldWeights& w = C == WHITE ? (queenside ? white_queenside_shield : white_kingside_shield)
                                        : (queenside ? black_queenside_shield : black_kingside_shield);
    s += pawn_shield<C>(w, edge, knight, third);
    const int apart = f > g ? f - g : g - f;
    if (apart <= 1) {
        if (C == WHITE) s += queenside ? near_pawns_white_queenside() : near_pawns_white_kingside();
        else s += queenside ? near_pawns_black_queenside() : near_pawns_black_kingside();
    }
    if (white_castled && black_castled && apart > 2) s += pawn_storm<C>(edge, knight, third);
    return s * enemy_material / PIECE_MATERIAL_FULL;
}

}  // namespace

void development_terms(int& white_term, int& black_term) {
    white_term = white_development_term();
    black_term = black_development_term();
}

int king_shelter(int colour) {
    return colour == WHITE ? shelter<WHITE>(white_king, black_king, black_piece_material)
                           : shelter<BLACK>(black_king, white_king, white_piece_material);
}

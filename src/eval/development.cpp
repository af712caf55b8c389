#include "eval/development.h"

#include <array>
#include <bit>
#include <cstdint>

#include "eval/eval_state.h"
#include "eval/eval_tables.h"
#include "eval/pawns.h"
#include "position/board.h"

namespace {

constexpr int sq(int file, int rank) { return square_of(file, rank); }

// How many of the squares have seen a move: the centre pawns' and the minor pieces'
// homes count as development.
template <int... Squares>
int touched_count() {
    return ((pos.touched[Squares] > 0) + ...);
}

int white_development_term() {
    int t = 0;
    if (pos.board[sq(4, 2)] == PAWN && pos.board[sq(4, 3)] != EMPTY) t -= 20;
    if (pos.board[sq(5, 2)] == PAWN && pos.board[sq(5, 3)] != EMPTY) t -= 20;
    int count = 0;
    if (pos.white_castled) {
        t += 20;
        count = 1;
    }
    count += touched_count<sq(5, 2), sq(4, 2), B1, C1, F1, G1>();
    if (pos.board[sq(4, 4)] == PAWN || pos.board[sq(5, 4)] == PAWN) t += 10;
    if (pos.white_pawns < pos.black_pawns && pos.white_pieces == pos.black_pieces) t -= 40;
    scratch.white_development = count;
    return t + development_penalty[count];
}

int black_development_term() {
    int t = 0;
    if (pos.board[sq(4, 7)] == -PAWN && pos.board[sq(4, 6)] != EMPTY) t -= 20;
    if (pos.board[sq(5, 7)] == -PAWN && pos.board[sq(5, 6)] != EMPTY) t -= 20;
    int count = 0;
    if (pos.black_castled) {
        t += 20;
        count = 1;
    }
    count += touched_count<sq(5, 7), sq(4, 7), B8, C8, F8, G8>();
    if (pos.board[sq(4, 5)] == -PAWN || pos.board[sq(5, 5)] == -PAWN) t += 10;
    if (pos.black_pawns < pos.white_pawns && pos.black_pieces == pos.white_pieces) t -= 40;
    scratch.black_development = count;
    return t + development_penalty[count];
}

// Whether a file holds a pawn of the king's side (own) or of the opponent (enemy).
template <int C>
bool own_pawn_on(int file) {
    return C == WHITE ? scratch.white_pawn_rank[file] != NO_WHITE_PAWN : scratch.black_pawn_rank[file] != NO_BLACK_PAWN;
}
template <int C>
bool enemy_pawn_on(int file) {
    return C == WHITE ? scratch.black_pawn_rank[file] != NO_BLACK_PAWN : scratch.white_pawn_rank[file] != NO_WHITE_PAWN;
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

// Pawn shield of a wing whose edge file is edge and third file third (files 1..8),
// [0] without and [1] with an own bishop on the knight file's home square. The two
// differ only when the knight-file pawn has stepped ahead, so one pass gives both.
template <int C>
std::array<int, 2> pawn_shields(const ShieldWeights& w, int edge, int knight, int third) {
    const int pawn = C * PAWN;
    const int home = C == WHITE ? 2 : 7, ahead = C == WHITE ? 3 : 6;
    int s = 0;
    if (pos.board[sq(third, home)] == pawn) s += w.third_home;
    else if (pos.board[sq(third, ahead)] == pawn) s += w.third_advanced;
    else s += w.third_missing;

    if (pos.board[sq(edge, home)] == pawn) s += w.edge_home;
    else if (pos.board[sq(edge, ahead)] == pawn) s += w.edge_advanced;
    else s += w.edge_missing;

    if (pos.board[sq(knight, home)] == pawn) return {s + w.knight_home, s + w.knight_home};
    if (pos.board[sq(knight, ahead)] == pawn) return {s + w.knight_advanced, s + w.knight_fianchetto};
    return {s + w.knight_missing, s + w.knight_missing};
}

// Enemy pawns advancing on the shield files once the kings have castled on opposite
// wings; the first hit per file, nearest rank first, weighted near, mid and far.
template <int C>
int storm_file(int file, int near, int mid, int far) {
    const int enemy_pawn = -C * PAWN;
    if (pos.board[sq(file, C == WHITE ? 3 : 6)] == enemy_pawn) return near;
    if (pos.board[sq(file, C == WHITE ? 4 : 5)] == enemy_pawn) return mid;
    if (pos.board[sq(file, C == WHITE ? 5 : 4)] == enemy_pawn) return far;
    return 0;
}

template <int C>
int pawn_storm(int edge, int knight, int third) {
    return storm_file<C>(third, -18, -12, -8) + storm_file<C>(knight, -24, -18, -12) + storm_file<C>(edge, -24, -18, -12);
}

// Enemy pawns close to the king's corner, when the kings stand on the same or
// neighbouring files. The four wings have their own rules.
int near_pawns_white_queenside() {
    int s = 0;
    if (pos.board[sq(1, 3)] == -PAWN) s -= 16;
    else if (pos.board[sq(1, 4)] == -PAWN) s -= 8;
    if (pos.board[sq(2, 3)] == -PAWN) s -= 16;
    else if (pos.board[sq(2, 4)] == -PAWN) s -= 8;
    return s;
}
int near_pawns_white_kingside() {
    int s = 0;
    if (pos.board[sq(8, 3)] == -PAWN) s -= 8;
    else if (pos.board[sq(8, 4)] == -PAWN) s -= 4;
    if (pos.board[sq(7, 3)] == -PAWN) s -= 8;
    else if (pos.board[sq(7, 4)] == -PAWN) s -= 4;
    return s;
}
int near_pawns_black_queenside() {
    int s = 0;
    if (pos.board[sq(1, 6)] == PAWN) s -= 8;
    else if (pos.board[sq(1, 5)] == PAWN) s -= 4;
    if (pos.board[sq(2, 6)] == PAWN) s -= 8;
    else if (pos.board[sq(2, 5)] == PAWN) s -= 4;
    return s;
}
int near_pawns_black_kingside() {
    int s = 0;  // each square on its own here
    if (pos.board[sq(7, 6)] == PAWN) s -= 8;
    if (pos.board[sq(7, 5)] == PAWN) s -= 4;
    if (pos.board[sq(8, 6)] == PAWN) s -= 8;
    if (pos.board[sq(8, 5)] == PAWN) s -= 4;
    return s;
}

// The wings' files: edge, knight and third, for the queenside (0) and the kingside (1).
constexpr int wing_files[2][3] = {{1, 2, 3}, {8, 7, 6}};

template <int C>
void fill_parts(ShelterParts& p) {
    // Open and half-open files on and beside the king's file: each file's part as the
    // king's own file and as a neighbour; files 0 and 9 have none.
    int own_file[PAWN_FILES] = {}, beside[PAWN_FILES] = {};
    for (int f = 1; f <= 8; ++f)
        if (!enemy_pawn_on<C>(f)) {
            own_file[f] = own_pawn_on<C>(f) ? -12 : -24;
            beside[f] = own_pawn_on<C>(f) ? -8 : -16;
        }
    p.open[0] = p.open[PAWN_FILES - 1] = 0;
    for (int f = 1; f <= 8; ++f) p.open[f] = static_cast<std::int8_t>(own_file[f] + beside[f - 1] + beside[f + 1]);
    for (int wing = 0; wing < 2; ++wing) {
        const int edge = wing_files[wing][0], knight = wing_files[wing][1], third = wing_files[wing][2];
        const ShieldWeights& w = C == WHITE ? (wing == 0 ? white_queenside_shield : white_kingside_shield)
                                            : (wing == 0 ? black_queenside_shield : black_kingside_shield);
        const std::array<int, 2> shields = pawn_shields<C>(w, edge, knight, third);
        p.shield[wing][0] = static_cast<std::int8_t>(shields[0]);
        p.shield[wing][1] = static_cast<std::int8_t>(shields[1]);
        int near = 0;
        if (C == WHITE) near = wing == 0 ? near_pawns_white_queenside() : near_pawns_white_kingside();
        else near = wing == 0 ? near_pawns_black_queenside() : near_pawns_black_kingside();
        p.near[wing] = static_cast<std::int8_t>(near);
        p.storm[wing] = static_cast<std::int8_t>(pawn_storm<C>(edge, knight, third));
    }
}

template <int C>
int shelter(int king, int enemy_king, int enemy_material, const ShelterParts& p) {
    const int f = file_of[king], g = file_of[enemy_king];
    const int centre_last = C == WHITE ? 6 : 5;  // the black king leaves the centre rule one file earlier
    int s = p.open[f];
    if (f >= 4 && f <= centre_last) return s * enemy_material / PIECE_MATERIAL_FULL;

    const int wing = f <= 3 ? 0 : 1;
    const int knight_home = sq(wing_files[wing][1], C == WHITE ? 2 : 7);
    s += p.shield[wing][pos.board[knight_home] == C * BISHOP];
    const int apart = f > g ? f - g : g - f;
    if (apart <= 1) s += p.near[wing];
    if (pos.white_castled && pos.black_castled && apart > 2) s += p.storm[wing];
    return s * enemy_material / PIECE_MATERIAL_FULL;
}

}  // namespace

void development_terms(int& white_term, int& black_term) {
    white_term = white_development_term();
    black_term = black_development_term();
}

void fill_shelter_parts(PawnCacheEntry& formation) {
    fill_parts<WHITE>(formation.shelter[side_slot(WHITE)]);
    fill_parts<BLACK>(formation.shelter[side_slot(BLACK)]);
}

int king_shelter(int colour, const PawnCacheEntry& formation) {
    return colour == WHITE
               ? shelter<WHITE>(pos.white_king, pos.black_king, scratch.black_piece_material, formation.shelter[side_slot(WHITE)])
               : shelter<BLACK>(pos.black_king, pos.white_king, scratch.white_piece_material, formation.shelter[side_slot(BLACK)]);
}

int king_shelter(int colour) {
    std::uint64_t white_bits = 0, black_bits = 0;
    for (std::uint64_t men = pos.white_men | pos.black_men; men != 0; men &= men - 1) {
        const int s = bit_square[std::countr_zero(men)];
        if (pos.board[s] == PAWN) white_bits |= men & -men;
        if (pos.board[s] == -PAWN) black_bits |= men & -men;
    }
    return king_shelter(colour, pawn_cache_probe(white_bits, black_bits));
}

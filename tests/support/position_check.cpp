#include "support/position_check.h"

#include "position/board.h"
#include "position/fen.h"
#include "search/game.h"
#include "position/keys.h"
#include "position/movegen.h"
#include "search/tt.h"

PositionSnapshot take_snapshot() {
    return {pos.board,       pos.touched,        pos.white_king,     pos.black_king,     pos.side,
            pos.ep_square,   pos.fifty,          pos.game_ply,       tree.ply,            pos.white_castled,
            pos.black_castled, pos.white_material, pos.black_material, pos.white_pieces, pos.black_pieces,
            pos.white_pawns, pos.black_pawns,    pos.hash_key};
}

std::string position_inconsistency(bool check_counters) {
    int material[2] = {0, 0}, pieces[2] = {0, 0}, pawns[2] = {0, 0};
    for (int sq = 0; sq < BOARD_CELLS; ++sq) {
        const int code = pos.board[sq];
        if (!on_board(sq)) {
            if (code != BORDER) return "border cell " + std::to_string(sq) + " holds " + std::to_string(code);
            continue;
        }
        if (code < -KING || code > KING) return "square " + std::to_string(sq) + " holds " + std::to_string(code);
        if ((code == PAWN || code == -PAWN) && (rank_index(sq) == 1 || rank_index(sq) == 8))
            return "a pawn on back-rank square " + std::to_string(sq);
        if (code == EMPTY || code == KING || code == -KING) continue;
        const int c = code > 0 ? 0 : 1;
        const int kind = code > 0 ? code : -code;
        material[c] += material_value[kind];
        (kind == PAWN ? pawns : pieces)[c] += 1;
    }
    if (pos.side != WHITE && pos.side != BLACK) return "side " + std::to_string(pos.side);
    if (pos.game_ply < 0 || pos.game_ply > MAX_GAME_MOVES) return "game_ply " + std::to_string(pos.game_ply);
    if (check_counters) {
        if (material[0] != pos.white_material || material[1] != pos.black_material) return "material counters";
        if (pieces[0] != pos.white_pieces || pieces[1] != pos.black_pieces) return "piece counters";
        if (pawns[0] != pos.white_pawns || pawns[1] != pos.black_pawns) return "pawn counters";
    }
    const std::uint64_t white_bits = pos.white_men, black_bits = pos.black_men;
    sync_occupancy();
    const bool occupancy_ok = white_bits == pos.white_men && black_bits == pos.black_men;
    pos.white_men = white_bits;
    pos.black_men = black_bits;
    if (!occupancy_ok) return "occupancy bits differ from the board";
    if (!on_board(pos.white_king) || pos.board[pos.white_king] != KING) return "white king square " + std::to_string(pos.white_king);
    if (!on_board(pos.black_king) || pos.board[pos.black_king] != -KING) return "black king square " + std::to_string(pos.black_king);
    const std::uint64_t incremental = pos.hash_key;
    compute_key();
    const std::uint64_t scratch = pos.hash_key;
    pos.hash_key = incremental;
    if (incremental != scratch) return "hash key differs from compute_key";
    return "";
}

void setup(const char* fen) {
    if (tt == nullptr) init_game();
    setup_fen(fen);
}

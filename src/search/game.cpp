#include "search/game.h"

#include <cstdio>
#include <cstdlib>

#include "eval/eval.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/keys.h"
#include "position/movegen.h"
#include "search/tt.h"

void (*setup_hook)() = nullptr;

namespace {
// 800 + 640 + 660 + 1060 + 1030 = 4190; the king's 2000 is not counted.
constexpr int START_MATERIAL = 4190;  // 8 pawns, 2 knights, 2 bishops, 2 rooks, a queen
constexpr int START_PIECES = 7;
constexpr int START_PAWNS = 8;

int abs_diff(int a, int b) { return a > b ? a - b : b - a; }
}  // namespace

void init_game() {
    for (int a = FIRST_SQUARE; a <= LAST_SQUARE; ++a)
        for (int b = FIRST_SQUARE; b <= LAST_SQUARE; ++b) {
            const int df = abs_diff(a % 10, b % 10), dr = abs_diff(a / 10, b / 10);
            distance[a][b] = df > dr ? df : dr;
        }

    generate_keys();
    set_start_position();

    if (!tt_allocate() || !eval_cache_allocate()) {
        std::fputs("Sin memoria suficiente para las hash.\n", stdout);
        std::fflush(stdout);
        std::exit(1);
    }
}

void set_start_position() {
    pos.board = start_board;
    pos.white_king = E1;
    pos.black_king = E8;
    pos.white_castled = pos.black_castled = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) pos.touched[sq] = 0;
    pos.game_ply = 0;
    pos.fifty = 0;
    sync_occupancy();
    pos.side = WHITE;
    pos.ep_square = 0;
    compute_key();
    pos.white_material = pos.black_material = START_MATERIAL;
    pos.white_pieces = pos.black_pieces = START_PIECES;
    pos.white_pawns = pos.black_pawns = START_PAWNS;
    tree.list_start[0] = 0;
    tree.ply = 0;
}

void clear_tables() {
    tt_clear();
    eval_cache_clear();
}

void free_tables() {
    tt_free();
    eval_cache_free();
}

bool setup_fen(const char* fen, FenRefusal refusal, FenTables tables) {
    const bool usable = read_fen(fen);
    if (!usable) {
        if (refusal == FenRefusal::KeepPosition) return false;
        std::fputs("tellusererror Illegal position\n", stdout);
        // A front end sets its level once and then sends positions: a refused one
        // starts a new game, and the level (the front end's own) stays as it was.
        init_game();
    }
    if (tables == FenTables::Clear) clear_tables();
    if (setup_hook) setup_hook();
    return usable;
}

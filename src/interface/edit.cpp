#include "interface/edit.h"

#include <cctype>
#include <cstdio>

#include "eval/eval_state.h"
#include "interface/settings.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/game.h"
#include "position/keys.h"
#include "position/movegen.h"

namespace {

// The next whitespace-separated word of standard input into buf; false at the end of
// input. A word longer than the buffer keeps its first characters and the rest of it
// is dropped, so it cannot come back as a token of its own. The blank that ends the
// word stays in the stream: on the console the rest of the line after "." is the
// next command line.
bool read_token(char* buf, int size) {
    int c;
    do c = std::getc(stdin);
    while (c != EOF && std::isspace(c));
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && !std::isspace(c)) {
        if (n < size - 1) buf[n++] = static_cast<char>(c);
        c = std::getc(stdin);
    }
    buf[n] = '\0';
    if (c != EOF) std::ungetc(c, stdin);
    return true;
}

void clear_board() {
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq)
        if (on_board(sq)) board[sq] = EMPTY;
    white_material = white_pieces = white_pawns = 0;
    black_material = black_pieces = black_pawns = 0;
}

// The counters only grow: a piece put over another does not take the old one off.
void place(int kind, int colour, int sq) {
    board[sq] = kind * colour;
    int& material = colour == WHITE ? white_material : black_material;
    if (kind == KING) {
        (colour == WHITE ? white_king : black_king) = sq;
    } else if (kind == PAWN) {
        ++(colour == WHITE ? white_pawns : black_pawns);
        material += material_value[PAWN];
    } else {
        ++(colour == WHITE ? white_pieces : black_pieces);
        material += material_value[kind];
    }
}

// The evaluation lists every man of a side in a list of fixed length; a side with
// more men than an army cannot be evaluated, so such a board is refused as a board
// without its kings is.
bool too_many_men() {
    int white = 0, black = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        if (!on_board(sq) || board[sq] == EMPTY) continue;
        ++(board[sq] > 0 ? white : black);
    }
    return white > PIECE_LIST_SIZE - 1 || black > PIECE_LIST_SIZE - 1;
}

}  // namespace

void edit_position() {
    int colour = WHITE;
    char token[EDIT_TOKEN_SIZE];
    for (;;) {
        std::fflush(stdout);
        // The end of input ends the edit as "." would.
        if (!read_token(token, EDIT_TOKEN_SIZE)) break;
        if (token[0] == '#') clear_board();
        if (token[0] == 'c' || token[0] == 'C') colour = -colour;
        const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(token[1])));
        if (file >= 'a' && file <= 'h' && token[2] >= '1' && token[2] <= '8') {
            const int kind = piece_kind_from_letter(token[0]);
            if (kind != EMPTY) place(kind, colour, (file - 'a' + 1) + 10 * (token[2] - '0' + 1));
        }
        if (token[0] == '.') break;
    }

    white_castled = black_castled = 1;
    // The search trusts the recorded king squares (a second king, or another piece put
    // over a king, leaves a board it cannot play on), and the evaluation never meets a
    // pawn on its promotion rank.
    if (!board_playable() || too_many_men()) {
        std::fputs("ERROR, POSICION ILEGAL \n", stdout);
        init_game();
    }
    // Every piece counts as moved, so no castling is possible afterwards.
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) touched[sq] = 1;
    list_start[0] = 0;
    depth_limit = DEFAULT_DEPTH_LIMIT;
    ply = 0;
    fifty = 0;
    game_ply = 0;
    ep_square = 0;
    side = WHITE;
    sync_occupancy();
    compute_key();
    clear_tables();
}

#include "interface/edit.h"

#include <cctype>
#include <cstdio>

#include "position/board.h"
#include "position/fen.h"
#include "search/game.h"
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
        if (on_board(sq)) pos.board[sq] = EMPTY;
}

// A man put on an occupied square replaces the one there. The material counters are
// counted from the board when the edit ends, so the replaced man leaves them too.
void place(int kind, int colour, int sq) {
    pos.board[sq] = kind * colour;
    if (kind == KING) (colour == WHITE ? pos.white_king : pos.black_king) = sq;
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

    pos.white_castled = pos.black_castled = 1;
    // The counters come from the finished board, as the occupancy bits and the key do
    // below, whatever the tokens put over what.
    count_material();
    // The search trusts the recorded king squares (a second king, or another piece put
    // over a king, leaves a board it cannot play on), and no pawn may stand on a back rank.
    if (!board_playable()) {
        std::fputs("ERROR, POSICION ILEGAL \n", stdout);
        // As a refused FEN setup: a new game, with the operator's level kept.
        init_game();
    }
    // Every piece counts as moved, so no castling is possible afterwards.
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) pos.touched[sq] = 1;
    // The search limits stay as they were set, as after a FEN setup.
    tree.list_start[0] = 0;
    tree.ply = 0;
    pos.fifty = 0;
    pos.game_ply = 0;
    pos.ep_square = 0;
    pos.side = WHITE;
    sync_occupancy();
    compute_key();
    clear_tables();
    if (setup_hook) setup_hook();
}

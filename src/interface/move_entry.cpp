#include "interface/move_entry.h"

#include <cstdio>
#include <cstring>

#include "search/game.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "interface/settings.h"

namespace {

// The piece a promotion letter asks for: the console's Spanish letters always, the
// protocol's English ones under xboard; anything else (or none) is a queen.
int promotion_kind(char letter) {
    int kind = spanish_piece_kind(letter);
    // The Spanish R is the king (rey): under xboard it is a rook.
    if (kind < KNIGHT || kind > ROOK) kind = xboard_mode ? piece_kind_from_letter(letter) : EMPTY;
    return kind >= KNIGHT && kind <= ROOK ? kind : QUEEN;
}

// 1 (and, when asked, the message) when the move just made has left the mover's king attacked.
int mover_in_check(CheckNotice notice) {
    char name[3];
    const bool say = notice == CheckNotice::Printed;
    if (pos.side == BLACK && attacked(pos.white_king, BLACK)) {
        if (say) std::printf("\nRey blanco en %s en jaque\n", square_name(pos.white_king, name));
        return 1;
    }
    if (pos.side == WHITE && attacked(pos.black_king, WHITE)) {
        if (say) std::printf("\nRey negro en %s en jaque\n", square_name(pos.black_king, name));
        return 1;
    }
    return 0;
}

}  // namespace

int parse_square(const char* text) {
    const char file = text[0], rank = text[1];
    if (file < 'A' || file > 'H' || rank < '1' || rank > '8') return 0;
    return file + 10 * rank - 534;  // 'A' + 10 * '1' - 534 = 21, a1
}

int enter_move(char* text, CheckNotice notice) {
    const std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
    if (length < 4) return 0;
    // A game as long as the history holds takes no further move.
    if (pos.game_ply >= MAX_GAME_MOVES) return 0;

    const int from = parse_square(text), to = parse_square(text + 2);
    const MoveLookup found = find_move(from, to, promotion_kind(text[4]));
    if (found.result == MoveFound::NoSuchMove) return 0;

    tree.ply = 0;
    make_move(found.index);
    if (mover_in_check(notice)) {
        take_back();
        return 0;
    }
    return 1;
}

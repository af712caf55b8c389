#include "position/fen_writer.h"

#include "position/board.h"
#include "position/fen.h"

namespace {

constexpr char FEN_LETTERS[] = " PNBRQK";  // by kind; Black's in small letters

bool wing_untouched(int colour, int rook_home) {
    const int king_home = colour == WHITE ? E1 : E8;
    return pos.board[king_home] == KING * colour && pos.board[rook_home] == ROOK * colour && pos.touched[king_home] == 0 &&
           pos.touched[rook_home] == 0;
}

}  // namespace

bool can_castle_king_side(int colour) { return wing_untouched(colour, colour == WHITE ? H1 : H8); }
bool can_castle_queen_side(int colour) { return wing_untouched(colour, colour == WHITE ? A1 : A8); }

std::string position_fen(int root_side) {
    std::string fen;
    for (int rank = 8; rank >= 1; --rank) {
        int empty = 0;
        for (int file = 1; file <= 8; ++file) {
            const int code = pos.board[square_of(file, rank)];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            const char letter = FEN_LETTERS[code > 0 ? code : -code];
            fen += code > 0 ? letter : static_cast<char>(letter - 'A' + 'a');
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (rank > 1) fen += '/';
    }
    fen += pos.side == WHITE ? " w " : " b ";
    const std::size_t rights = fen.size();
    if (can_castle_king_side(WHITE)) fen += 'K';
    if (can_castle_queen_side(WHITE)) fen += 'Q';
    if (can_castle_king_side(BLACK)) fen += 'k';
    if (can_castle_queen_side(BLACK)) fen += 'q';
    if (fen.size() == rights) fen += '-';
    char name[3];
    fen += ' ';
    fen += pos.ep_square != 0 ? square_name(pos.ep_square, name) : "-";
    fen += ' ' + std::to_string(pos.fifty);
    fen += ' ' + std::to_string(1 + (pos.game_ply + (root_side == BLACK ? 1 : 0)) / 2);
    return fen;
}

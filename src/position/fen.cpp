#include "position/fen.h"

#include <cstdio>
#include <cstring>

#include "position/attack.h"
#include "position/board.h"
#include "position/keys.h"
#include "position/movegen.h"

namespace {

// White's letters are capitals, Black's small.
int piece_code(char c) {
    const int kind = piece_kind_from_letter(c);
    return c >= 'a' ? -kind : kind;
}

// A castling letter gives a right only when its king and rook stand at home, as a
// front end reads the field; the wing's two squares then count as unmoved.
void grant_castling(int king_home, int rook_home, int king_code, std::uint8_t& castled) {
    if (pos.board[king_home] != king_code || pos.board[rook_home] != ROOK * (king_code / KING)) return;
    castled = 0;
    pos.touched[king_home] = 0;
    pos.touched[rook_home] = 0;
}

// What the record must give for the engine to work on it: a playable board, and the
// side that has just moved not left in check (its king could be taken).
bool position_usable(bool placed_off_board) {
    if (placed_off_board || !board_playable()) return false;
    return !attacked(pos.side == WHITE ? pos.black_king : pos.white_king, pos.side);
}

}  // namespace

bool board_playable() {
    int kings[2] = {0, 0}, men[2] = {0, 0};
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        const int code = pos.board[sq];
        if (code == EMPTY || code == BORDER) continue;
        ++men[code > 0 ? 0 : 1];
        if (code == KING) ++kings[0];
        if (code == -KING) ++kings[1];
    }
    if (men[0] > MAX_MEN_PER_SIDE || men[1] > MAX_MEN_PER_SIDE) return false;
    // A pawn on either back rank: on its promotion rank it would have promoted, and on
    // its own first rank the generator would give it a double step from there.
    for (int file = 1; file <= 8; ++file) {
        const int first = pos.board[square_of(file, 1)], last = pos.board[square_of(file, 8)];
        if (first == PAWN || first == -PAWN || last == PAWN || last == -PAWN) return false;
    }
    return kings[0] == 1 && kings[1] == 1 && pos.board[pos.white_king] == KING && pos.board[pos.black_king] == -KING;
}

bool read_fen(const char* fen) {
    const std::size_t len = std::strlen(fen);
    std::size_t i = 0;
    // What the reading below overwrites before it can judge the record: a refused
    // record leaves the position as it was.
    static Position before;  // large: kept out of the stack, and setups run on one thread
    before = pos;

    pos.board = empty_board;

    // Placement, from a8. Squares that run off the board are never written: a record
    // that needs them is refused below.
    bool placed_off_board = false;
    long sq = A8;
    for (; i < len; ++i) {
        const char c = fen[i];
        if (c == '/') {
            sq -= 18;
        } else if (c >= '1' && c <= '8') {
            sq += c - '0';
        } else if (const int code = piece_code(c); code != EMPTY) {
            if (sq >= 0 && sq < BOARD_CELLS && on_board(static_cast<int>(sq))) {
                pos.board[sq] = code;
                if (code == KING) pos.white_king = static_cast<int>(sq);
                if (code == -KING) pos.black_king = static_cast<int>(sq);
            } else {
                placed_off_board = true;
            }
            ++sq;
        } else {
            break;
        }
        // Keep the cursor bounded however long the record is; it only has to stay off the board.
        if (sq > 10 * BOARD_CELLS) sq = 10 * BOARD_CELLS;
        if (sq < -10 * BOARD_CELLS) sq = -10 * BOARD_CELLS;
    }
    if (i < len) ++i;

    // Side to move: the last of a run of w and b letters; an empty run keeps the old side.
    for (; i < len && (fen[i] == 'w' || fen[i] == 'b'); ++i) pos.side = fen[i] == 'w' ? WHITE : BLACK;
    if (i < len) ++i;

    pos.white_castled = pos.black_castled = 1;
    for (int s = FIRST_SQUARE; s <= LAST_SQUARE; ++s) pos.touched[s] = 1;

    for (; i < len; ++i) {
        const char c = fen[i];
        if (c == 'K') grant_castling(E1, H1, KING, pos.white_castled);
        else if (c == 'Q') grant_castling(E1, A1, KING, pos.white_castled);
        else if (c == 'k') grant_castling(E8, H8, -KING, pos.black_castled);
        else if (c == 'q') grant_castling(E8, A8, -KING, pos.black_castled);
        else if (c != '-') {
            ++i;
            break;
        }
    }

    int ep = 0;
    for (; i < len; ++i) {
        const char c = fen[i];
        if (c == '-') continue;
        if (c >= 'a' && c <= 'h') ep = c - 'a' + 1;
        else if (c >= '1' && c <= '8') ep += 10 * (c - '0' + 1);
        else break;
        if (ep > 10 * BOARD_CELLS) ep = 0;  // a run of digits names no square
    }
    // Only a square the side to move can take on counts: behind an enemy pawn that
    // has just made its double step, on the rank that fits, and empty.
    const bool ep_fits = pos.side == WHITE ? (ep >= 71 && ep <= 78 && pos.board[ep - 10] == -PAWN)
                                       : (ep >= 41 && ep <= 48 && pos.board[ep + 10] == PAWN);
    pos.ep_square = ep_fits && pos.board[ep] == EMPTY ? ep : 0;

    count_material();
    // The check test below reads the occupancy bits, so they must describe this board.
    sync_occupancy();
    if (!position_usable(placed_off_board)) {
        set_root_position(before);
        return false;
    }

    // Minor pieces at home count as unmoved. Rooks were marked by their castling
    // letters only, so a rook without a right can never castle.
    constexpr struct { int sq, code; } unmoved[] = {
        {B1, KNIGHT}, {G1, KNIGHT}, {C1, BISHOP}, {F1, BISHOP},
        {B8, -KNIGHT}, {G8, -KNIGHT}, {C8, -BISHOP}, {F8, -BISHOP},
    };
    for (const auto& u : unmoved)
        if (pos.board[u.sq] == u.code) pos.touched[u.sq] = 0;

    // The search limits are left alone: a front end's "sd" sent once holds for every
    // position it sets up after it, as its time control does.
    tree.list_start[0] = 0;
    tree.ply = 0;
    pos.fifty = 0;
    pos.game_ply = 0;
    compute_key();
    return true;
}

int piece_kind_from_letter(char c) {
    switch (c) {
    case 'P': case 'p': return PAWN;
    case 'N': case 'n': return KNIGHT;
    case 'B': case 'b': return BISHOP;
    case 'R': case 'r': return ROOK;
    case 'Q': case 'q': return QUEEN;
    case 'K': case 'k': return KING;
    default: return EMPTY;
    }
}

int spanish_piece_kind(char c) {
    for (int kind = PAWN; kind <= KING; ++kind)
        if (spanish_piece_letters[kind] == c) return kind;
    return EMPTY;
}

char* square_name(int sq, char* buf) {
    if (sq < FIRST_SQUARE || sq > LAST_SQUARE || pos.board[sq] == BORDER) {
        buf[0] = '-';
        buf[1] = '-';
    } else {
        buf[0] = static_cast<char>('a' + sq % 10 - 1);
        buf[1] = static_cast<char>('1' + sq / 10 - 2);
    }
    buf[2] = '\0';
    return buf;
}

void print_protocol_move(int from, int to, int promotion) {
    char name[3];
    std::fputs(square_name(from, name), stdout);
    std::fputs(square_name(to, name), stdout);
    if (promotion != 0) std::putchar(protocol_piece_letters[promotion]);
}

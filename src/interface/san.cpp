#include "interface/san.h"

#include <cctype>

#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"

namespace {

constexpr std::size_t LONGEST_MOVE_TEXT = 16;  // Pe7-e8=D+ and a little; longer text is no move

int kind_at(int sq) { return board[sq] > 0 ? board[sq] : -board[sq]; }

int file_char_value(char c) { return c >= 'a' && c <= 'h' ? c - 'a' + 1 : 0; }
int rank_char_value(char c) { return c >= '1' && c <= '8' ? c - '0' : 0; }

// The letter that names a piece of `kind` in the alphabet asked for: PGN writes the
// English ones in capitals.
char piece_letter(int kind, PieceLetters letters) {
    if (letters == PieceLetters::Spanish) return spanish_piece_letters[kind];
    return static_cast<char>(std::toupper(static_cast<unsigned char>(protocol_piece_letters[kind])));
}

int promotion_of_letter(char c) {
    const int k = spanish_piece_kind(c);
    return k >= KNIGHT && k <= QUEEN ? k : -1;
}

std::string square_text(int sq) {
    char name[3];
    return square_name(sq, name);
}

bool is_capture(const Move& m) { return m.captured != 0; }

// What a typed move fixes about the move it names; 0 (or -1 for the promotion) where
// the text leaves it open.
struct Pattern {
    int kind = EMPTY;
    int from_file = 0, from_rank = 0;
    int to = 0;
    int promotion = -1;  // -1 not written: a queen if the move promotes
    int castle = 0;
};

bool fits(const Move& m, const Pattern& p) {
    if (p.castle != 0) return m.castle == p.castle;
    if (kind_at(m.from) != p.kind || m.to != p.to) return false;
    if (p.from_file != 0 && file_index(m.from) != p.from_file) return false;
    if (p.from_rank != 0 && rank_index(m.from) != p.from_rank) return false;
    if (p.promotion >= 0) return m.promotion == p.promotion;
    return m.promotion == 0 || m.promotion == QUEEN;
}

// The promotion piece at the end of s (e8=D or e8D), taken off s; false when the end
// holds a letter that names no promotion piece.
bool take_promotion(std::string& s, int& promotion) {
    if (s.empty()) return true;
    const char last = s.back();
    if (rank_char_value(last) != 0) return true;
    promotion = promotion_of_letter(last);
    if (promotion < 0) return false;
    s.pop_back();
    if (!s.empty() && s.back() == '=') s.pop_back();
    return true;
}

bool parse_castling(const std::string& s, Pattern& p) {
    if (s == "O-O" || s == "0-0") p.castle = 1;
    else if (s == "O-O-O" || s == "0-0-0") p.castle = 2;
    return p.castle != 0;
}

// Cg1-f3, Pe2-e4, Pd5xe6, Pe7-e8D: a piece letter, two squares and a sign between.
bool parse_long_form(std::string s, Pattern& p) {
    if (!take_promotion(s, p.promotion) || s.size() != 6) return false;
    p.kind = spanish_piece_kind(s[0]);
    const int ff = file_char_value(s[1]), fr = rank_char_value(s[2]);
    const int tf = file_char_value(s[4]), tr = rank_char_value(s[5]);
    if (p.kind == EMPTY || ff == 0 || fr == 0 || (s[3] != '-' && s[3] != 'x') || tf == 0 || tr == 0) return false;
    p.from_file = ff;
    p.from_rank = fr;
    p.to = square_of(tf, tr);
    return true;
}

// e4, exd5, e8=D, Cf3, Cbd2, T1e2, Dh4xe1 ...
bool parse_short_form(std::string s, Pattern& p) {
    if (!take_promotion(s, p.promotion) || s.size() < 2) return false;
    const int tf = file_char_value(s[s.size() - 2]), tr = rank_char_value(s.back());
    if (tf == 0 || tr == 0) return false;
    p.to = square_of(tf, tr);
    s.resize(s.size() - 2);
    if (!s.empty() && s.back() == 'x') s.pop_back();
    std::size_t i = 0;
    p.kind = PAWN;
    if (!s.empty() && spanish_piece_kind(s[0]) != EMPTY) p.kind = spanish_piece_kind(s[i++]);
    if (i < s.size() && file_char_value(s[i]) != 0) p.from_file = file_char_value(s[i++]);
    if (i < s.size() && rank_char_value(s[i]) != 0) p.from_rank = rank_char_value(s[i++]);
    if (i != s.size()) return false;
    // A pawn written without its file moves along the file of its target: a push.
    if (p.kind == PAWN && p.from_file == 0) p.from_file = tf;
    // Only pieces promote by a letter of their own kind: a piece move naming one is no move.
    return p.kind == PAWN || p.promotion < 0;
}

}  // namespace

void play_game_move(const Move& m) {
    if (side == WHITE) make_move_as<WHITE>(m);
    else make_move_as<BLACK>(m);
    ply = 0;
}

std::string move_san(const Move& m, const std::vector<Move>& legal, PieceLetters letters) {
    std::string san;
    const int kind = kind_at(m.from);
    if (m.castle != 0) {
        san = m.castle == 1 ? "O-O" : "O-O-O";
    } else if (kind == PAWN) {
        if (is_capture(m)) san = {static_cast<char>('a' + file_index(m.from) - 1), 'x'};
        san += square_text(m.to);
        if (m.promotion != 0) san += {'=', piece_letter(m.promotion, letters)};
    } else {
        san = piece_letter(kind, letters);
        bool rivals = false, same_file = false, same_rank = false;
        for (const Move& o : legal) {
            if (o.to != m.to || o.from == m.from || kind_at(o.from) != kind) continue;
            rivals = true;
            same_file |= file_index(o.from) == file_index(m.from);
            same_rank |= rank_index(o.from) == rank_index(m.from);
        }
        const std::string from = square_text(m.from);
        if (rivals && !same_file) san += from[0];
        else if (rivals && !same_rank) san += from[1];
        else if (rivals) san += from;
        if (is_capture(m)) san += 'x';
        san += square_text(m.to);
    }
    const int before = ply;
    if (side == WHITE) make_move_as<WHITE>(m);
    else make_move_as<BLACK>(m);
    if (attacked(side == WHITE ? white_king : black_king, -side)) san += legal_moves().empty() ? '#' : '+';
    take_back();
    ply = before;
    return san;
}

std::string console_move_text(const Move& m) {
    std::string text{spanish_piece_letters[kind_at(m.from)]};
    text += square_text(m.from);
    text += is_capture(m) ? 'x' : '-';
    text += square_text(m.to);
    if (m.promotion != 0) text += spanish_piece_letters[m.promotion];
    return text;
}

std::string coordinate_text(const Move& m) {
    std::string text = square_text(m.from) + square_text(m.to);
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'h' ? c - 'a' + 'A' : c);
    if (m.promotion != 0) text += spanish_piece_letters[m.promotion];
    return text;
}

TypedMoveLookup find_typed_move(const std::string& typed) {
    TypedMoveLookup lookup;
    if (typed.size() > LONGEST_MOVE_TEXT) return lookup;
    std::string s = typed;
    while (!s.empty() && (s.back() == '+' || s.back() == '#')) s.pop_back();
    Pattern p;
    if (!parse_castling(s, p) && !parse_long_form(s, p)) {
        p = Pattern{};
        if (!parse_short_form(s, p)) return lookup;
    }
    for (const Move& m : legal_moves())
        if (fits(m, p)) lookup.candidates.push_back(m);
    if (lookup.candidates.empty()) lookup.result = TypedMove::Illegal;
    else if (lookup.candidates.size() > 1) lookup.result = TypedMove::Ambiguous;
    else {
        lookup.result = TypedMove::Found;
        lookup.move = lookup.candidates.front();
    }
    return lookup;
}

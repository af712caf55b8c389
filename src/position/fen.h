// Setting a position up from a FEN record, and square names.
#pragma once

// Replace the position by the record's placement, side, castling and en passant
// fields, with an empty game record. A record that cannot be used is refused: false,
// and the position and the game stay as they were. Tables and messages are the
// caller's (setup_fen in the game unit).
bool read_fen(const char* fen);

// Each side has exactly one king, on the square recorded for it, no more men than an
// army, and no pawn on either back rank (the evaluation's passer terms look at the
// square beyond, and the generator gives a pawn on its first rank a double step).
// Every setup that builds a board (FEN, board editing) refuses one that fails this.
bool board_playable();

// The piece letters by kind (blank, pawn .. king), one table per alphabet: the
// protocols' and FEN's (lower case; FEN writes White's in upper case, and PGN too), and
// the console's Spanish ones (P peon, C caballo, A alfil, T torre, D dama, R rey).
inline constexpr char protocol_piece_letters[] = " pnbrqk";
inline constexpr char spanish_piece_letters[] = " PCATDR";

// The kind (1 pawn .. 6 king) a protocol letter P N B R Q K names, in either case; 0
// for any other character. Setups read pieces with it.
int piece_kind_from_letter(char c);
// The kind a Spanish letter (capital) names; 0 for any other character.
int spanish_piece_kind(char c);

// Writes "e4" (or "--" for a cell off the board) into buf[3] and returns buf.
char* square_name(int sq, char* buf);
// Prints a move as the protocols write it: "e2e4", "e7e8q" (promotion: a kind, 0 none).
void print_protocol_move(int from, int to, int promotion);

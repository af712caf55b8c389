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

// The kind (1 pawn .. 6 king) a piece letter P N B R Q K names, in either case; 0 for
// any other character. Setups read pieces with it.
int piece_kind_from_letter(char c);

// The protocol's letters by piece kind (blank, p, n, b, r, q, k), then the console's
// Spanish ones at 7 + kind (P, C, A, T, D, R).
inline constexpr char piece_letters[] = " pnbrqk PCATDR";

// Writes "e4" (or "--" for a cell off the board) into buf[3] and returns buf.
char* square_name(int sq, char* buf);

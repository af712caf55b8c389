// Setting a position up from a FEN record, and square names.
#pragma once

// Replace the position by the record's placement, side, castling and en passant
// fields; an unusable record prints "tellusererror Illegal position" and falls back
// to the start position.
void setup_fen(const char* fen);
// The same setup without the message and the fallback, and with the tables kept:
// false when the record is refused, the position then being unusable until the caller
// sets up another (or restores the one it saved).
bool setup_fen_quiet(const char* fen);

// Each side has exactly one king, on the square recorded for it, and no pawn stands on
// the rank it promotes on (the evaluation's passer terms look at the square beyond).
// Every setup that builds a board (FEN, board editing) refuses one that fails this.
bool board_playable();

// The kind (1 pawn .. 6 king) a piece letter P N B R Q K names, in either case; 0 for
// any other character. Setups read pieces with it.
int piece_kind_from_letter(char c);

// Writes "e4" (or "--" for a cell off the board) into buf[3] and returns buf.
char* square_name(int sq, char* buf);

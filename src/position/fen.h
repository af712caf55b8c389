// Setting a position up from a FEN record, and square names.
#pragma once

// What setup_fen does with a record it cannot use.
enum class FenRefusal {
    StartPosition,  // print "tellusererror Illegal position" and fall back to the start position
    KeepPosition,   // print nothing and leave the position and the game as they were
};

// What setup_fen does with the hash tables when it takes a record.
enum class FenTables {
    Clear,  // a new game: nothing stored for another position stays
    Keep,   // the same game sent again (a UCI front end sends every move so)
};

// Replace the position by the record's placement, side, castling and en passant
// fields. Returns false when the record was refused.
bool setup_fen(const char* fen, FenRefusal refusal = FenRefusal::StartPosition, FenTables tables = FenTables::Clear);

// Run at the end of every FEN setup and every board edit, once the position is
// complete. Null in the program; the fuzz targets set it to check each set-up board and
// search it a few plies.
extern void (*setup_hook)();

// Each side has exactly one king, on the square recorded for it, no more men than an
// army, and no pawn on either back rank (the evaluation's passer terms look at the
// square beyond, and the generator gives a pawn on its first rank a double step).
// Every setup that builds a board (FEN, board editing) refuses one that fails this.
bool board_playable();

// The kind (1 pawn .. 6 king) a piece letter P N B R Q K names, in either case; 0 for
// any other character. Setups read pieces with it.
int piece_kind_from_letter(char c);

// Writes "e4" (or "--" for a cell off the board) into buf[3] and returns buf.
char* square_name(int sq, char* buf);

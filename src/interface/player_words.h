// The console words for a person at the board: the diagram, the move list, the FEN,
// the PGN record and its file, the opening book, and moves in algebraic notation.
#pragma once

// Runs the line when it is one of tablero, jugadas, fen [RECORD], pgn, guardar FICHERO,
// libro FICHERO / libro no, fuerza [N|max]
// (upper_line compared, typed read for the record and the file name; whole is false
// when the line was cut at the buffer's end). False when the line is none of them.
bool run_player_word(const char* upper_line, const char* typed, bool whole);

// Console move entry: the coordinate form as move entry reads it, else an algebraic or
// long-form move read from the text as typed. 1 made; 0 refused, for the caller's
// message; -1 refused with a message of its own (an ambiguous move).
int enter_typed_move(char* upper_line, const char* typed);

// Moves as players write them: standard algebraic notation, with the console's Spanish
// piece letters (R rey, D dama, T torre, A alfil, C caballo) or the English ones that
// PGN uses, and the engine's own long form (Cg1-f3, Pe2-e4, Pe7-e8D).
#pragma once

#include <string>
#include <vector>

#include "position/move_finder.h"  // legal_moves: the lists that readers and writers here take
#include "position/types.h"

enum class PieceLetters { Spanish, English };

// Plays m for the side to move and brings the search ply back to 0, as a game move is made.
void play_game_move(const Move& m);

// m in algebraic notation, with + or # when it checks or mates. m must be in `legal`,
// the legal moves of the position it is played from.
std::string move_san(const Move& m, const std::vector<Move>& legal, PieceLetters letters);

// m as the engine prints it on the console (Cg1-f3, Pd5xe6, Re1-g1, Pe7-e8D); m must
// not have been made yet.
std::string console_move_text(const Move& m);

// m in the coordinate form that move entry reads, with the console's promotion letter.
std::string coordinate_text(const Move& m);

enum class TypedMove {
    NotAMove,   // the text has the shape of no algebraic or long-form move
    Illegal,    // it has, but no legal move fits
    Ambiguous,  // more than one legal move fits; `candidates` holds them
    Found,      // exactly one: `move`
};

struct TypedMoveLookup {
    TypedMove result = TypedMove::NotAMove;
    Move move{};
    std::vector<Move> candidates;
};

// Reads a move written with the Spanish letters (Cf3, Axc6, exd5, e8=D, O-O, O-O-O,
// with or without + or #) or in the long form, from the text exactly as typed: case
// tells a pawn's file (b) from a piece (A, C ...). Nothing is played.
TypedMoveLookup find_typed_move(const std::string& typed);

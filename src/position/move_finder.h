// Finding moves of the side to move: the one legal-move list and the one lookup by
// squares that every reader of typed or sent moves uses (the UCI and xboard/console
// coordinate readers, the algebraic reader), so that all of them agree on what is legal.
#pragma once

#include <vector>

#include "position/types.h"

// The legal moves of the side to move, in generation order. Generates at the current
// search ply (below 0 taken as 0), so the move list of that ply is overwritten. A move
// that takes a king is never one: after the side to move was handed over (the console's
// C, xboard's white/black) the other king may stand attacked, and the board must not lose it.
std::vector<Move> legal_moves();

enum class MoveFound {
    Legal,          // `index` is the move
    NoSuchMove,     // the side to move has no move between these squares
    LeavesKingAttacked,  // it has, but it would leave its own king attacked; `index` is that move
};
struct MoveLookup {
    MoveFound result = MoveFound::NoSuchMove;
    int index = -1;  // into moves[]: the list of the current ply, valid until it is generated again
};

// The move of the side to move from `from` to `to`; of a pawn's promotions the one to
// `promotion` (KNIGHT .. QUEEN), which a move that does not promote ignores. Generates
// at the current search ply (below 0 taken as 0) and leaves the position as it was.
MoveLookup find_move(int from, int to, int promotion);

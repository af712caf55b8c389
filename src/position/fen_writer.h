// The position written out as a FEN record, as setup_fen reads it back.
#pragma once

#include <string>

// Castling rights as the move generator sees them: the king and the rook of a wing
// at home and neither touched.
bool can_castle_king_side(int colour);
bool can_castle_queen_side(int colour);

// All six fields. The full-move number counts from 1 at the last setup: `root_side` is the
// side that was to move there.
std::string position_fen(int root_side);

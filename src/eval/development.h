// Middlegame terms of a side as a whole: development and the king's pawn shelter.
#pragma once

#include <array>

inline constexpr std::array<int, 8> development_penalty = {-100, -80, -65, -50, -35, -20, -5, 0};

// Sets white_development/black_development and returns each side's term.
void development_terms(int& white_term, int& black_term);

// The shelter term of the king of the given colour, scaled by the opponent's piece
// material.
int king_shelter(int colour);

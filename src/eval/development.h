// Middlegame terms of a side as a whole: development and the king's pawn shelter.
#pragma once

#include <array>

inline constexpr std::array<int, 8> development_penalty = {-100, -80, -65, -50, -35, -20, -5, 0};

// Sets white_development/black_development and returns each side's term.
void development_terms(int& white_term, int& black_term);

struct PawnCacheEntry;

// The shelter term of the king of the given colour, scaled by the opponent's piece
// material; the pawns' part comes from the entry of the formation on the board.
int king_shelter(int colour, const PawnCacheEntry& formation);
// The same for a caller without the entry at hand: it probes the pawn cache.
int king_shelter(int colour);

// The pawn-only parts of both kings' shelters, from the board's pawns, which are the
// formation's, and its pawn_rank arrays; run by the pawn cache when it fills an entry.
void fill_shelter_parts(PawnCacheEntry& formation);

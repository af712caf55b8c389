// Strength levels for people: an Elo on the scale of the UCI options turned into the
// limits of each search and the rule that picks the move played among near ones. Every
// front end (UCI go, the xboard loop, the console) hands its search through here, so a
// level plays alike under each; a full-strength level hands the limits on untouched.
#pragma once

#include <cstdint>

#include "search/think.h"

// The range of levels. The top is the engine's own strength (no weakening at all); the
// bottom is as far down as the rule extrapolates without losing its sense.
inline constexpr int STRENGTH_MIN_ELO = 800;
inline constexpr int STRENGTH_MAX_ELO = 1900;
// Best root moves searched side by side at a weakened level, among which the move is drawn.
inline constexpr int STRENGTH_LINES = 4;

struct StrengthLevel {
    bool limited = false;       // UCI_LimitStrength, the console's "fuerza N"
    int elo = STRENGTH_MAX_ELO; // UCI_Elo, held within the range
};
// The level the front ends play at: written by the UCI options, the console's word and
// uci_reset; read when a search starts.
extern StrengthLevel strength;

// What a level does to a search: a node limit (0: none) and the margin in centipawns
// within which a line's score counts as near the best (0: always the best).
struct StrengthRule {
    std::int64_t nodes = 0;
    int margin = 0;
};
// The rule of a level; a level that is not limited, or at the top, has none.
StrengthRule strength_rule(const StrengthLevel& level);

// The limits of a search at a level: the node limit (the tighter of it and the given
// one), enough MultiPV lines for the choice and its margin. The clock, depth and every
// other limit stay as given.
SearchLimits limit_strength(SearchLimits given, const StrengthLevel& level = strength);

// The line to play out of a whole set, best first (count >= 1): each line within
// margin of the best draws a random bonus below the margin, and the highest total wins.
// Returns the index into the set.
int choose_near_line(const SearchLine* lines, int count, int margin);

// The random source of the choice: a seed makes the choices that follow repeatable.
void seed_strength_random(std::uint64_t seed);

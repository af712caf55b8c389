// The root's best line as the console's and xboard's thinking lines show it.
#pragma once

// Thinking lines are printed from the fifth iteration on, on the console and under xboard.
inline constexpr int THINKING_FROM_DEPTH = 5;

// The root's line ("e2-e4 e7-e5 "), at most max_moves moves; with_promotion adds the
// promoted piece's letter after a promotion, which protocol readers need to parse the
// move (the console's line never had it).
void print_root_line(int max_moves, bool with_promotion);

// Every move of a shallow tree made and taken back, with the whole position compared
// after each take-back.
#pragma once

// Aborts the run with a description when a take-back does not restore the position.
void walk_tree(int depth);

// perft's counts of one and two plies, which make none of the last two plies' moves,
// against the legal-move lists of the position and of each position a move below it;
// a difference stops the run. For a position a setup accepted: the side that has just
// moved is not in check.
void check_perft_counts();

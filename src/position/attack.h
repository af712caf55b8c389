// Attack tests on the current board; they change nothing.
#pragma once

// 1 if a piece of side `by` (1 White, anything else Black) attacks sq.
int attacked(int sq, int by);

// 1 if the king of the side that just moved (-side) is safe from the side to move.
int last_move_legal();

// Whether the move just made checks the side to move: attacked() on that side's king,
// answered from the move alone. Only valid when, before the move, the mover's men did
// not already attack that king (true below the root of any search, where every
// position was reached by a legal move); castling and en passant get the full test.
int move_gives_check();

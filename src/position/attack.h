// Attack tests on the current board; they change nothing.
#pragma once

// 1 if a piece of side `by` (1 White, anything else Black) attacks sq.
int attacked(int sq, int by);

// 1 if the king of the side that just moved (-side) is safe from the side to move.
int last_move_legal();

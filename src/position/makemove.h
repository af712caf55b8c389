// Playing and undoing moves: the only way the position changes between setups.
#pragma once

void make_move(int index);  // play moves[index] for the side to move and push its undo record
void take_back();           // undo the move on top of game_history

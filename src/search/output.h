// Every line the engine writes about its thinking and its moves, in the console's
// Spanish form and the xboard protocol's form.
#pragma once

inline constexpr char piece_letters[] = " pnbrqk PCATDR";  // xboard by kind, then console at 7 + kind

void print_move(int index);                  // moves[index], before the move is made
void print_thinking(int depth, int score);   // one thinking line of the root's best line

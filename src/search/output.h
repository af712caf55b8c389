// Every line the engine writes about its thinking and its moves, in the console's
// Spanish form and the xboard protocol's form.
#pragma once

#include "position/fen.h"  // piece_letters

void print_side_banner();  // " BLANCAS JUEGAN " / " NEGRAS JUEGAN  "; silent under xboard
void print_move(int index);                  // moves[index], before the move is made
void print_thinking(int depth, int score);   // one thinking line of the root's best line

// Which front end's forms the search prints in; set by the front end when it takes over.
enum class Dialect { CONSOLE, XBOARD, UCI };
extern Dialect output_dialect;

struct RootMove;
// One UCI info line: depth, score (centipawns or moves to mate), node count, rate, time,
// table use and the line. slot 0 prints no multipv field (a single line).
void print_uci_info(int depth, int score, int slot, const RootMove* line, int length);
// A UCI score field: "cp S", or "mate N" in moves, negative when the side to move is mated.
void print_uci_score(int score);

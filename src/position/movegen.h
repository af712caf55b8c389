// Pseudo-legal move generation into one shared stack with a list per ply.
// moves, list_start and move_count are written by gen_moves and gen_captures;
// ply is written by make_move, take_back, the setups and the search driver.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"

// What gen_moves learnt about the position it generated for at each ply: whether the
// side to move was in check there. last_move_legal uses it to test a move made from
// that list along one ray instead of all of them. Written by gen_moves (and voided by
// gen_captures, which does not compute it); matched to the position by key and game ply.
struct LegalityHint {
    std::uint64_t key;
    int game_ply;
    int in_check;  // -1: unknown
};

// The search tree's move lists, one value per search thread.
struct MoveTree {
    std::array<Move, MOVE_STACK_SIZE> moves;
    std::array<int, PLY_CAPACITY + 1> list_start;  // list of ply p: [list_start[p], list_start[p+1])
    int move_count;                                // end of the list built last
    int ply;                                       // moves made since the search root
    // Moves taken from each ply's list so far: zeroed by the generators, counted by pick_move.
    std::array<int, PLY_CAPACITY + 1> list_picks;
    std::array<LegalityHint, PLY_CAPACITY + 1> legality_hint;
};
extern thread_local constinit MoveTree tree;

// Every pseudo-legal move of the side to move, scored for ordering. A ply below 0
// (take-backs after the engine's move) is treated as ply 0.
void gen_moves();
// The same, for a caller that already knows whether the side to move is in check.
void gen_moves(int in_check);
// The same list in the same order with every score 0, for counting moves.
void gen_moves_unscored();
void gen_moves_unscored(int in_check);

// Captures and queen promotions only, with the quiescence search's own scores.
void gen_captures();
// The same list without the plain captures whose victim is worth `floor` or less
// (promotions always stay); the order of the others is unchanged.
void gen_captures(int floor);

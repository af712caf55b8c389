// Full-width alpha-beta search and the quiescence search below it.
// The counters and abort_search are zeroed by the driver at the start of every
// search and written by the nodes; iteration_depth and first_root_move are set by the
// driver and read by the nodes.
#pragma once

extern thread_local constinit int nodes, qnodes, null_tries, null_cutoffs;
extern thread_local constinit int abort_search;      // 1 once the stop test fired: every level unwinds
extern thread_local constinit int iteration_depth;   // iteration in progress
extern thread_local constinit int first_root_move;   // 1 while the head of the root list is searched

inline constexpr int NULL_MOVE_KEY = 0xDEADBEEF;  // xor'ed into the key's low word by a pass

// Whether a node may try the null move: not straight below one (two passes in a row
// prove nothing), nor where a re-search or a verification asks for the node's own moves.
enum class NullMove { Forbidden, Allowed };
// What the caller knows of check at the node: the move that led there gave check or
// not, or nothing is known (the root's children, searches below a null move), and the
// node asks the board.
enum class CheckHint { NotInCheck, InCheck, AskBoard };

int search(int alpha, int beta, int depth, NullMove null_move, CheckHint check);
int quiesce(int alpha, int beta);

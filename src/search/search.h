// Full-width alpha-beta search and the quiescence search below it.
#pragma once

// One search thread's own state beside its position, move tree and ordering tables:
// what it has counted and where it stands. Every thread has its own; a helper starts
// from a zeroed one.
struct SearchThread {
    // Zeroed by the driver at the start of every search, counted by the nodes and by
    // the table's probes and stores (tt_stores alone counts from program start).
    int nodes = 0, qnodes = 0, null_tries = 0, null_cutoffs = 0;
    int tt_probes = 0, tt_hits = 0, tt_stores = 0;
    int abort = 0;            // 1 once the stop test fired: every level unwinds
    // Set by the driver, read by the nodes.
    int iteration_depth = 0;  // iteration in progress
    int first_root_move = 0;  // 1 while the head of the root list is searched
};
extern thread_local constinit SearchThread search_thread;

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

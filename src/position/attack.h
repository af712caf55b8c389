// Attack tests on the current board; they change nothing.
#pragma once

#include <cstdint>

#include "position/board.h"

// 1 if a piece of side `by` (1 White, anything else Black) attacks sq.
int attacked(int sq, int by);

// 1 if the king of the side that just moved (-side) is safe from the side to move.
int last_move_legal();

// The men of the side to move that stand first on a line from their king with an
// enemy slider of that line's kind next behind them.
std::uint64_t pinned_men();

// last_move_legal for a caller that made the move from a pseudo-legal list of the
// position before it: in_check is whether that position was in check, and
// may_be_pinned a set of men holding all of its pinned ones (pinned_men(), or every man
// where computing the pins would cost more than it saves). A man outside the set,
// moved out of no check, exposes nothing; the rest of the test is out of line.
inline constexpr std::uint64_t EVERY_MAN = ~std::uint64_t{0};
int exposed_move_legal(int in_check, std::uint64_t may_be_pinned);
inline int made_move_legal(int in_check, std::uint64_t may_be_pinned) {
    const HistoryEntry& e = pos.game_history[pos.game_ply - 1];
    if (in_check == 0 && e.ep_capture == 0 && (may_be_pinned & square_mask(e.from)) == 0 &&
        e.to != (pos.side == WHITE ? pos.black_king : pos.white_king))
        return 1;
    return exposed_move_legal(in_check, may_be_pinned);
}

// Whether the move just made checks the side to move: attacked() on that side's king,
// answered from the move alone. Only valid when, before the move, the mover's men did
// not already attack that king (true below the root of any search, where every
// position was reached by a legal move); castling and en passant get the full test.
int move_gives_check();

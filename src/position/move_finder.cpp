#include "position/move_finder.h"

#include "position/attack.h"
#include "position/board.h"
#include "position/makemove.h"
#include "position/movegen.h"

std::vector<Move> legal_moves() {
    if (ply < 0) ply = 0;
    gen_moves();
    const int first = list_start[ply], last = list_start[ply + 1];
    std::vector<Move> legal;
    for (int i = first; i < last; ++i) {
        if (moves[i].captured == KING) continue;
        make_move(i);
        if (last_move_legal()) legal.push_back(moves[i]);
        take_back();
    }
    return legal;
}

MoveLookup find_move(int from, int to, int promotion) {
    if (ply < 0) ply = 0;
    gen_moves();
    for (int i = list_start[ply]; i < list_start[ply + 1]; ++i) {
        const Move& m = moves[i];
        if (m.from != from || m.to != to || m.captured == KING) continue;
        // The four promotions of one pawn move stand together; only the one asked for counts.
        if (m.promotion != 0 && m.promotion != promotion) continue;
        make_move(i);
        const bool legal = last_move_legal() != 0;
        take_back();
        return {legal ? MoveFound::Legal : MoveFound::LeavesKingAttacked, i};
    }
    return {};
}

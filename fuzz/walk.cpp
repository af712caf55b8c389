#include "walk.h"

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "position/attack.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "position/perft.h"
#include "support/position_check.h"

namespace {

// Meant for snapshots that differ: the material counters are blamed by elimination, once the
// comparisons above have all matched.
std::string first_difference(const PositionSnapshot& a, const PositionSnapshot& b) {
    if (a.board != b.board) return "the board";
    if (a.touched != b.touched) return "touched";
    if (a.white_king != b.white_king || a.black_king != b.black_king) return "a king square";
    if (a.side != b.side) return "the side to move";
    if (a.ep_square != b.ep_square) return "the en passant square";
    if (a.fifty != b.fifty) return "fifty";
    if (a.game_ply != b.game_ply) return "game_ply";
    if (a.ply != b.ply) return "ply";
    if (a.white_castled != b.white_castled || a.black_castled != b.black_castled) return "a castled flag";
    if (a.hash_key != b.hash_key) return "the key";
    return "a material counter";
}

}  // namespace

void walk_tree(int depth) {
    // The generator lifts a ply below 0 (take-backs after the engine's move) to 0, so
    // the position is recorded after it.
    gen_moves();
    const PositionSnapshot before = take_snapshot();
    const int begin = tree.list_start[tree.ply], end = tree.list_start[tree.ply + 1];
    for (int i = begin; i < end; ++i) {
        make_move(i);
        if (depth > 1 && last_move_legal()) walk_tree(depth - 1);
        take_back();
        if (const PositionSnapshot after = take_snapshot(); !(after == before))
            fuzz_fail("take back", "did not restore " + first_difference(before, after) + " after move " +
                                       std::to_string(i - begin));
    }
}

void check_perft_counts() {
    if (tree.ply < 0) tree.ply = 0;
    const std::vector<Move> legal = legal_moves();
    std::uint64_t below = 0;
    for (const Move& m : legal) {
        if (pos.side == WHITE) make_move_as<WHITE>(m);
        else make_move_as<BLACK>(m);
        below += legal_moves().size();
        take_back();
    }
    const std::uint64_t one = perft(1), two = perft(2);
    if (one != legal.size() || two != below)
        fuzz_fail("perft", "counted " + std::to_string(one) + " and " + std::to_string(two) + " where making the moves gives " +
                               std::to_string(legal.size()) + " and " + std::to_string(below));
}

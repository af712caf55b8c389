/*
 * Carries a position between a thread's own globals and a PositionCopy, so that one thread can
 * save and another load it. Both functions must cover the same fields, or the loaded position
 * mixes in stale values.
 */
#include "position/position_copy.h"

#include <algorithm>

#include "position/board.h"
#include "position/keys.h"
#include "position/movegen.h"

void save_position(PositionCopy& c) {
    c.board = board;
    c.touched = touched;
    c.white_king = white_king;
    c.black_king = black_king;
    c.side = side;
    c.ep_square = ep_square;
    c.fifty = fifty;
    c.game_ply = game_ply;
    c.white_castled = white_castled;
    c.black_castled = black_castled;
    c.white_material = white_material;
    c.black_material = black_material;
    c.white_pieces = white_pieces;
    c.black_pieces = black_pieces;
    c.white_pawns = white_pawns;
    c.black_pawns = black_pawns;
    c.hash_key = hash_key;
    // Only the played part: a long game's record is short beside the whole array.
    std::copy_n(game_history.begin(), game_ply, c.game_history.begin());
}

void load_position(const PositionCopy& c) {
    board = c.board;
    touched = c.touched;
    white_king = c.white_king;
    black_king = c.black_king;
    side = c.side;
    ep_square = c.ep_square;
    fifty = c.fifty;
    game_ply = c.game_ply;
    white_castled = c.white_castled;
    black_castled = c.black_castled;
    white_material = c.white_material;
    black_material = c.black_material;
    white_pieces = c.white_pieces;
    black_pieces = c.black_pieces;
    white_pawns = c.white_pawns;
    black_pawns = c.black_pawns;
    hash_key = c.hash_key;
    // With game_ply 40, entries 0 to 39 are replaced and later ones keep this thread's old
    // contents.
    std::copy_n(c.game_history.begin(), c.game_ply, game_history.begin());
    // Occupancy is not in the copy, so it is synced once board is in place.
    sync_occupancy();
    ply = 0;
    // The root's move list starts at the bottom of the shared stack.
    list_start[0] = 0;
}

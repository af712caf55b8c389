/*
 * Copies the global position state into a value and writes it back field by field. The two
 * functions mirror each other, so a field handled in only one of them would not survive the round
 * trip.
 */
#include "position/saved_position.h"

#include <algorithm>

#include "position/board.h"
#include "position/keys.h"

SavedPosition save_position() {
    SavedPosition s;
    s.board = board;
    s.touched = touched;
    s.white_king = white_king;
    s.black_king = black_king;
    s.side = side;
    s.ep_square = ep_square;
    s.fifty = fifty;
    s.game_ply = game_ply;
    // Only the first game_ply entries are in use: after 40 half-moves this copies entries 0 to 39.
    s.history.assign(game_history.begin(), game_history.begin() + game_ply);
    s.white_castled = white_castled;
    s.black_castled = black_castled;
    s.white_material = white_material;
    s.black_material = black_material;
    s.white_pieces = white_pieces;
    s.black_pieces = black_pieces;
    s.white_pawns = white_pawns;
    s.black_pawns = black_pawns;
    s.hash_key = hash_key;
    return s;
}

void restore_position(const SavedPosition& s) {
    board = s.board;
    touched = s.touched;
    white_king = s.white_king;
    black_king = s.black_king;
    side = s.side;
    ep_square = s.ep_square;
    fifty = s.fifty;
    game_ply = s.game_ply;
    // Entries beyond the saved count keep whatever they held; the restored game_ply puts them out
    // of use.
    std::copy(s.history.begin(), s.history.end(), game_history.begin());
    white_castled = s.white_castled;
    black_castled = s.black_castled;
    white_material = s.white_material;
    black_material = s.black_material;
    white_pieces = s.white_pieces;
    black_pieces = s.black_pieces;
    white_pawns = s.white_pawns;
    black_pawns = s.black_pawns;
    hash_key = s.hash_key;
    // Must follow the board's restoration, as the occupancy is not saved.
    sync_occupancy();
}

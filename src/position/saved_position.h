// A copy of the whole position and its game record, for a setup that must leave the
// position exactly as it was when the setup is refused halfway.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "position/types.h"

struct SavedPosition {
    std::array<int, BOARD_CELLS> board, touched;
    int white_king, black_king, side, ep_square, fifty, game_ply;
    std::vector<HistoryEntry> history;  // the entries in use only
    std::uint8_t white_castled, black_castled;
    int white_material, black_material, white_pieces, black_pieces, white_pawns, black_pawns;
    std::uint64_t hash_key;
};

SavedPosition save_position();
void restore_position(const SavedPosition& s);  // the occupancy bits are rebuilt

// A copy of the calling thread's position and game record, for a search thread that
// starts from the same position. Written by save_position, read by load_position.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"

struct PositionCopy {
    std::array<int, BOARD_CELLS> board;
    std::array<int, BOARD_CELLS> touched;
    int white_king, black_king, side, ep_square, fifty, game_ply;
    std::uint8_t white_castled, black_castled;
    int white_material, black_material, white_pieces, black_pieces, white_pawns, black_pawns;
    std::uint64_t hash_key;
    std::array<HistoryEntry, GAME_HISTORY_SIZE> game_history;  // entries below game_ply are valid
};

void save_position(PositionCopy& copy);
// The calling thread's position becomes the copy's, at the root (ply 0).
void load_position(const PositionCopy& copy);

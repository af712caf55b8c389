// Test helpers over the global position: a full snapshot to compare against after
// make/take back, and a self-consistency check of the incremental state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "position/types.h"

struct PositionSnapshot {
    std::array<int, BOARD_CELLS> board, touched;
    int white_king, black_king, side, ep_square, fifty, game_ply, ply;
    std::uint8_t white_castled, black_castled;
    int white_material, black_material, white_pieces, black_pieces, white_pawns, black_pawns;
    std::uint64_t hash_key;
    bool operator==(const PositionSnapshot&) const = default;
};

PositionSnapshot take_snapshot();

// Empty when no pawn stands on a back rank and the counters, occupancy bits, king
// squares, border and key all agree with the board; otherwise a description of the
// first disagreement. check_counters = false skips the six material counters.
std::string position_inconsistency(bool check_counters = true);

// Starts the process's game state once (tables, keys) and sets up a record.
void setup(const char* fen);

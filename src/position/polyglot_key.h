// The key an opening book of the polyglot format files a position under. Computed from
// the board when asked: the engine's own incremental keys are drawn differently and
// stay as they are.
#pragma once

#include <cstdint>

// The key of the calling thread's position (pos): its men, the castling rights as the
// FEN writer states them, the en passant file when a pawn of the side to move could
// take, and the side to move.
std::uint64_t polyglot_key();

/*
 * Gives each thread its own zeroed set of move-ordering tables; constinit has the starting values
 * fixed at compile time, so no thread begins with another's entries.
 */
#include "position/order_tables.h"

thread_local constinit MovePair hash_move{};
thread_local constinit std::array<std::array<MovePair, PLY_CAPACITY>, PLY_CAPACITY> pv{};
thread_local constinit std::array<std::array<std::uint8_t, PLY_CAPACITY>, PLY_CAPACITY> pv_promotion{};
thread_local constinit std::array<MovePair, PLY_CAPACITY> mate_killer{}, killer1{}, killer2{};
thread_local constinit std::array<std::array<std::array<int, BOARD_CELLS>, BOARD_CELLS>, HISTORY_PLANES> history{};
thread_local constinit int history_max{};

// Whole-game setup: the start position, the default limits and both hash tables.
// This unit sits above the position because a new game also resets the search's
// table, the evaluation cache and the operator's limits.
#pragma once

void init_game();     // start position, new keys, tables allocated once and zeroed, default limits
// The start position and an empty game record, with the keys and tables kept.
void set_start_position();
// The same new game for a refused setup, but the time limit, depth limit and pondering
// that the operator or front end set stay as they were.
void new_game_keeping_limits();
void clear_tables();  // zero the transposition table and the evaluation cache
void free_tables();   // release both tables before an orderly exit

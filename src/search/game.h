// The game that the console, the xboard loop and the UCI loop share, and that the
// search reads: new games, setups and the hash tables. It sits above the position and
// the evaluation because a new game also clears the search's table and the evaluation
// cache. The front ends' settings are their own (interface/settings.h, the UCI options).
#pragma once

// The engine's own level, which a front end's level starts from.
inline constexpr int DEPTH_ONLY_TIME_LIMIT = 33554432;  // 2^25 ms: a search bounded by depth alone
inline constexpr int DEFAULT_TIME_LIMIT = 40000;
inline constexpr int DEFAULT_DEPTH_LIMIT = 64;

void init_game();     // start position, new keys, tables allocated once and zeroed
// The start position and an empty game record, with the keys and tables kept.
void set_start_position();
void clear_tables();  // zero the transposition table and the evaluation cache
void free_tables();   // release both tables before an orderly exit

// What setup_fen does with a record it cannot use.
enum class FenRefusal {
    StartPosition,  // print "tellusererror Illegal position" and fall back to the start position
    KeepPosition,   // print nothing and leave the position and the game as they were
};
// What setup_fen does with the hash tables when it takes a record.
enum class FenTables {
    Clear,  // a new game: nothing stored for another position stays
    Keep,   // the same game sent again (a UCI front end sends every move so)
};
// A new game from a FEN record (read_fen). Returns false when the record was refused.
bool setup_fen(const char* fen, FenRefusal refusal = FenRefusal::StartPosition, FenTables tables = FenTables::Clear);

// Run at the end of every FEN setup and every board edit, once the position is
// complete. Null in the program; the fuzz targets set it to check each set-up board and
// search it a few plies.
extern void (*setup_hook)();

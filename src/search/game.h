// The game that the console, the xboard loop and the UCI loop share, and that the
// search reads: new games, setups, the hash tables, the limits of the next search and
// the modes the front ends set. It sits above the position and the evaluation because
// a new game also clears the search's table and the evaluation cache.
#pragma once

// Operator and front-end settings, process-wide.
extern int xboard_mode;     // 1 once XBOARD was given; written by the console loop only
extern int force_mode;      // 1 = moves are only made, not answered; console DOS/GO/AUTO, xboard force/go/new/playother
// The level the console and the xboard loop search at, handed to each search they start
// as its SearchLimits: written by init_game, console N, xboard st/sd/time (setups keep them).
extern int time_limit;      // ms budget of one search
extern int depth_limit;     // deepest iteration
extern int test_mode;       // 1 after TEST: no side banner after the engine's move; init_game, test suite
extern int ponder_enabled;  // 1 = think on the opponent's time; xboard hard/easy, init_game
extern int post_thinking;   // 1 = thinking lines under xboard (the console always has them); xboard post/nopost

inline constexpr int DEPTH_ONLY_TIME_LIMIT = 33554432;  // 2^25 ms: a search bounded by depth alone
inline constexpr int DEFAULT_TIME_LIMIT = 40000;
inline constexpr int DEFAULT_DEPTH_LIMIT = 64;

void init_game();     // start position, new keys, tables allocated once and zeroed, default limits
// The start position and an empty game record, with the keys and tables kept.
void set_start_position();
// The same new game for a refused setup, but the time limit, depth limit and pondering
// that the operator or front end set stay as they were.
void new_game_keeping_limits();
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

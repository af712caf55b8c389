// The search driver: iterative deepening over the root moves, time rules, the move
// decision and its announcements, and pondering.
#pragma once

#include <array>
#include <cstdint>

#include "position/types.h"
#include "search/game.h"

class OpeningBook;


// The iterative deepening of one search thread over the root list of ply 0, from
// iteration first_depth on (the first with a full window); returns the score of the
// last iteration. Run by think and by every helper thread of the search.
int iterate(int legal_moves, int first_depth);

// Deepest iteration any search may start whatever the depth limit; 0 = no cap. Set
// only by fuzz targets, which must keep every search short.
extern int iteration_cap;

// A root move as a front end names it: the squares and the promotion kind (0 none).
struct RootMove {
    int from = 0, to = 0, promotion = 0;
};
// A result as a front end is told it: the iteration it comes from, the score (exact, or
// only a lower bound when the search stopped before it could tell more) and the line
// from the root.
struct SearchLine {
    int depth = 0;  // 0: nothing searched yet
    int score = 0;
    bool lower_bound = false;
    std::array<RootMove, PLY_CAPACITY> moves{};
    int length = 0;
};
inline constexpr int ROOT_MOVES_CAPACITY = MOVES_PER_PLY;
inline constexpr int MULTIPV_CAPACITY = 64;  // lines one search can report

// Everything a search is told: handed to think (or search_position) by the front end
// that starts it, so that no caller sets a global first. The defaults are the engine's
// own level on the engine's own time.
struct SearchLimits {
    int time_ms = DEFAULT_TIME_LIMIT;  // the budget: no iteration starts after half of it, none runs past it
    int depth = DEFAULT_DEPTH_LIMIT;   // the deepest iteration (held within 1..FULL_WIDTH_PLY_LIMIT)
    bool pondering = false;            // a search on the opponent's time: no deadline, nothing played
    bool ponder_after = false;         // think: once its move is made, ponder on the opponent's time
    std::int64_t node_limit = 0;  // stop once the counted nodes reach it; 0: none
    int multipv = 1;              // best root moves reported, each with its own line
    // A weakened level (strength.h): the move played is drawn among the set's lines
    // within this many centipawns of the best; 0: the best is played.
    int choice_margin = 0;
    bool fixed_time = false;      // the budget is a time to use, not a limit: iterations start until the deadline
    int only_count = 0;           // searchmoves: the root moves allowed; 0: every move
    std::array<RootMove, ROOT_MOVES_CAPACITY> only_moves{};
    // The book to play from while the position is in it, instead of searching; none by
    // default. A ponder search never plays from it.
    OpeningBook* book = nullptr;
};
// The running search's limits: think's copy of what it was handed, read by the search,
// the stop test and the reports. A ponder search leaves its own until the next search.
extern SearchLimits limits;

// Decide, print and make the engine's move for the side to move: the book's while the
// position is in the book the limits give, else the search's.
void think(const SearchLimits& given);
// searchmoves: the root list (ply 0, just generated) keeps only the moves the front end
// named, in their order of generation. Every search thread applies it to its own list.
void keep_allowed_root_moves();

// The outcome of search_position: the chosen move's index in the root list (-1 when
// the side to move has no legal move), the reply the line expects (from 0 when none
// is known or legal) and the score.
struct RootResult {
    int best = -1;
    RootMove ponder;
    int score = 0;
};
// Searches the side to move by the same iterations as think, printing only thinking
// lines; plays, announces and resigns nothing. With a book in the limits and the
// position in it, the book's move is the result (announced as such, no reply expected)
// and nothing is searched.
RootResult search_position(const SearchLimits& given);

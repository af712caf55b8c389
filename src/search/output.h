// Every line the engine writes about its thinking and its moves, in the forms of its
// three front ends: the Spanish console, the xboard protocol and UCI. The search driver
// speaks through report(); which form answers is the front end's choice.
#pragma once

#include "position/fen.h"  // the piece letters

// Which front end's forms the search prints in: UCI once the UCI loop takes over,
// otherwise xboard_mode chooses between the console and the xboard protocol.
enum class Dialect { CONSOLE, XBOARD, UCI };
extern Dialect output_dialect;  // written by the UCI loop when it starts

struct RootMove;
struct SearchLine;

// What the search driver has to say, line by line. Each front end's form prints its
// own text for each, or nothing.
class SearchReport {
public:
    virtual ~SearchReport() = default;
    virtual void progress(int depth, int number, int index) const = 0;  // before root move `number` (1-based)
    // A new best root move (line: the root line), and the end of a whole iteration.
    virtual void new_best(int depth, int score, const RootMove* line, int length) const = 0;
    virtual void iteration_done(int depth, int score, const RootMove* line, int length) const = 0;
    virtual void game_too_long() const = 0;
    virtual void stalemate() const = 0;
    virtual void resignation() const = 0;              // the side to move gives up
    virtual void chosen_move(int index) const = 0;     // before it is made; also a ponder search's prediction
    virtual void statistics() const = 0;               // after the engine's own move
    virtual void side_banner() const = 0;
    virtual void mate_delivered() const = 0;           // the move just made mates; the mated side is to move
    virtual void mate_ahead(int moves) const = 0;      // a mate in that many further moves
    // After a search whose last lines do not tell its outcome (it was stopped, or the move
    // played is a helper's): the result behind the move played, with the final counts.
    virtual void final_result(const SearchLine& result) const = 0;
};
const SearchReport& report();

void print_side_banner();                    // report().side_banner()
void print_move(int index);                  // moves[index] in the move form of the console or xboard
void print_thinking(int depth, int score);   // a thinking line of the root's best line, console or xboard

// One UCI info line: depth, score (centipawns or moves to mate, then "lowerbound" for a
// bound), node count, rate, time, table use and the line. slot 0 prints no multipv field
// (a single line).
void print_uci_info(int depth, int score, int slot, const RootMove* line, int length, bool lower_bound = false);
// A UCI score field: "cp S", or "mate N" in moves, negative when the side to move is mated.
void print_uci_score(int score);

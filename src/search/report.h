// What the search has to say while it thinks and when it moves, as calls on a reporter.
// The text of each front end (the Spanish console, the xboard protocol, UCI) is the
// front end's own, in interface/; each loop installs its reporter with set_report, and
// the search speaks through report() alone.
#pragma once

#include "position/types.h"  // MATE_SCORE, MATE_THRESHOLD

struct RootMove;
struct SearchLine;

// Every call prints nothing unless a front end's reporter says otherwise, so that a
// reporter names only what its front end shows; SearchReport itself is the silent one.
class SearchReport {
public:
    virtual ~SearchReport() = default;
    virtual void progress(int /*depth*/, int /*number*/, int /*index*/) const {}  // before root move `number` (1-based)
    // A new best root move (line: the root line), and the end of a whole iteration.
    virtual void new_best(int /*depth*/, int /*score*/, const RootMove* /*line*/, int /*length*/) const {}
    virtual void iteration_done(int /*depth*/, int /*score*/, const RootMove* /*line*/, int /*length*/) const {}
    // A whole set of best lines (MultiPV), best first: line k is the set's (k + 1)th.
    virtual void multipv_set(const SearchLine* /*lines*/, int /*count*/) const {}
    virtual void game_too_long() const {}
    virtual void stalemate() const {}
    virtual void resignation() const {}             // the side to move gives up
    virtual void chosen_move(int /*index*/) const {}  // before it is made; also a ponder search's prediction
    virtual void book_move(int /*index*/) const {}    // the move about to be chosen comes from the book, unsearched
    virtual void statistics() const {}              // after the engine's own move
    virtual void side_banner() const {}
    virtual void move_played() const {}             // the engine's move made, and any ponder search after it
    virtual void mate_delivered() const {}          // the move just made mates; the mated side is to move
    virtual void mate_ahead(int /*moves*/) const {}   // a mate in that many further moves
    // After a search whose last lines do not tell its outcome (it was stopped, or the move
    // played is a helper's): the result behind the move played, with the final counts.
    virtual void final_result(const SearchLine& /*result*/) const {}
};

// The reporter in force: the silent one until a front end installs its own. Written
// between searches only (no thread searches then); the reporter must outlive its use.
void set_report(const SearchReport& reporter);
const SearchReport& report();

inline void print_side_banner() { report().side_banner(); }

// The moves to the mate of a mate score, negative when the side to move is mated: a
// mate score s puts the mate at ply p = 31999 - |s| from the root, on the mating side's
// move (p + 1) / 2 (the mated side is always the root's at an even ply).
inline int mate_moves(int score) {
    return score > 0 ? (MATE_SCORE - score + 1) / 2 : -((MATE_SCORE + score + 1) / 2);
}

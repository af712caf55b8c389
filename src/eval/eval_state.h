// Scratch state of one evaluation. The driver (evaluate.cpp) rebuilds it at the start
// of every call and every full evaluation; the term units read it and write the
// parts named below. Nothing in it carries information from one call to the next.
#pragma once

#include <array>

#include "position/types.h"

inline constexpr int PAWN_FILES = 10;       // files 0..9; 0 and 9 never hold pawns
inline constexpr int NO_WHITE_PAWN = 8;     // white_pawn_rank of a file without white pawns
inline constexpr int NO_BLACK_PAWN = 1;     // black_pawn_rank of a file without black pawns
inline constexpr int NO_BISHOP_COLOUR = 2;  // no bishop recorded a square colour
inline constexpr int PIECE_MATERIAL_FULL = 3390;  // two knights, two bishops, two rooks, a queen

// Per side, [0] White and [1] Black; zeroed by the driver, counted and filled by the
// piece terms during the piece loop, read by the driver and the knight outposts.
struct PieceCounts {
    int knights, bishops, rooks, queens;
};
struct RememberedSquares {
    int first_knight, last_knight;  // the last knight after the first one
    int first_rook, last_rook;      // rooks that got their full middlegame terms
    int last_queen;                 // the last queen that got its full middlegame terms
    int bishop_colour;              // endgame: dark_square of the last untrapped bishop
};

// The scratch state itself, one value per search thread.
struct EvalScratch {
    // Written by the driver at the start of every call, short ones included.
    int white_piece_material, black_piece_material;  // material without pawns and king

    // Written by the driver's board scan.
    std::array<int, PAWN_FILES> white_pawn_rank;  // rearmost (lowest) white pawn per file
    std::array<int, PAWN_FILES> black_pawn_rank;  // rearmost (highest) black pawn per file

    std::array<PieceCounts, 2> piece_counts;
    std::array<RememberedSquares, 2> remembered;

    // Set to 8 and 0 by the driver, filled by the endgame pawn term.
    int white_passer_distance = 8, black_passer_distance = 8;  // fewest moves an unstoppable passer needs
    int white_unstoppable, black_unstoppable;                  // number of unstoppable passers

    // Written by the development terms (0 when they are not computed), read by the
    // middlegame rook and queen terms.
    int white_development, black_development;

    // The parts of the last full evaluation: the side-relative material balance after
    // any scaling, and the two positional accumulators. Written by the driver, read by
    // tests.
    int last_balance, last_white_terms, last_black_terms;
};
extern thread_local constinit EvalScratch scratch;
constexpr int side_slot(int colour) { return colour > 0 ? 0 : 1; }

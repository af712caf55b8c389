// Pawn terms of both phases: square table, doubled, isolated, backward and side-by-side
// pawns, and the passed-pawn evaluation. The endgame term also fills the
// unstoppable-passer summary.
#pragma once

#include <array>
#include <cstdint>

#include "eval/eval_state.h"
#include "eval/eval_tables.h"

// clang-format off
inline constexpr Grid pawn_grid = {
     0,  0,  0,  0,  0,  0,  0,  0,   // 8
     4,  4, 12, 16, 16, 12,  4,  4,   // 7
     4,  4, 12, 16, 16, 12,  4,  4,   // 6
     2,  2, 12, 16, 16, 12,  2,  2,   // 5
     0,  0,  0, 25, 25,  0,  0,  0,   // 4
    -2, -2, -2, 10, 10, -2, -2, -2,   // 3
     5,  5,  5,-20,-20,  5,  5,  5,   // 2
     0,  0,  0,  0,  0,  0,  0,  0,   // 1
};
// clang-format on
inline constexpr SquareTable white_pawn_table = on_mailbox(pawn_grid);
inline constexpr SquareTable black_pawn_table = on_mailbox(flip_ranks(pawn_grid));

// By file 0..9 (files 0 and 9 never hold pawns).
inline constexpr std::array<int, 10> doubled_mg = {0, 8, 8, 8, 10, 10, 8, 8, 8, 0};
inline constexpr std::array<int, 10> isolated_mg = {0, 6, 8, 8, 10, 10, 8, 8, 6, 0};
inline constexpr std::array<int, 10> backward_penalty = {0, 4, 8, 8, 10, 10, 8, 8, 4, 0};
inline constexpr std::array<int, 10> doubled_eg = {0, 16, 16, 16, 20, 20, 16, 16, 16, 0};
inline constexpr std::array<int, 10> isolated_eg = {0, 12, 16, 16, 20, 20, 16, 16, 12, 0};

inline constexpr std::array<int, 8> duo_bonus = {0, 0, 0, 0, 4, 6, 8, 10};  // by relative rank 1..7

// By the enemy's number of pieces (knights to queens) and the pawn's relative rank.
inline constexpr int PASSER_PIECE_ROWS = 8;
inline constexpr std::array<std::array<int, 8>, PASSER_PIECE_ROWS> passer_value = {{
    {0, 0, 0, 10, 100, 150, 200, 260},
    {0, 0, 0, 10, 100, 150, 200, 250},
    {0, 0, 0, 10, 80, 100, 150, 240},
    {0, 0, 0, 10, 80, 100, 150, 200},
    {0, 0, 0, 0, 60, 80, 130, 200},
    {0, 0, 0, 0, 40, 60, 100, 140},
    {0, 0, 0, 0, 40, 60, 100, 140},
    {0, 0, 0, 0, 40, 60, 100, 140},
}};

template <int C> int pawn_mg(int sq);
template <int C> int pawn_eg(int sq);

struct PawnCacheEntry;

// A side's pawn terms in one phase from the entry of the formation on the board: the
// settled part and the passer parts of the candidates that have one. The endgame sum
// fills the unstoppable-passer summary as pawn_eg does.
template <int C> int pawn_terms_mg(const PawnCacheEntry& formation);
template <int C> int pawn_terms_eg(const PawnCacheEntry& formation);

// The pawn-only parts of one king's shelter (see king_shelter), for a king on any file.
// Wings are 0 for the queenside (files a-c) and 1 for the kingside (f-h).
struct ShelterParts {
    std::int8_t open[PAWN_FILES];  // open and half-open files on and beside each king file
    std::int8_t shield[2][2];      // [wing][an own bishop on the knight file's home square]
    std::int8_t near[2];           // enemy pawns close to the wing's corner
    std::int8_t storm[2];          // enemy pawns storming the wing
};

// The candidates (pawns with no enemy pawn ahead on their file) whose passed-pawn
// terms add more than the formation gives: each part depends on the passer value, which
// counts the enemy pieces, or on other men, and is added per evaluation.
struct PasserParts {
    std::uint64_t mg_free;     // middlegame, unguarded: the value, halved again when blocked
    std::uint64_t mg_half;     // middlegame, at most one guard, a duo: half the value
    std::uint64_t mg_quarter;  // middlegame, at most one guard, defended instead: a quarter
    std::uint64_t eg_walk;     // endgame, guarded but able to walk past the guards: half the value
    std::uint64_t eg_passed;   // endgame, passed: the value and the rules on kings, blockers, rooks
    std::uint64_t eg_duo;      // endgame, passed and a duo: two thirds more
};

// The structure part of the pawn terms depends on the pawns alone, so it is kept per
// pawn formation. A hit needs both sides' pawn bits to match exactly, which makes an
// entry a pure function of its key: it never goes stale and needs no clearing.
// Per side, [0] White and [1] Black.
struct PawnCacheEntry {
    std::uint64_t white_bits, black_bits;  // the key
    int settled_mg[2];   // middlegame terms of all the pawns but their passer parts
    int settled_eg[2];   // endgame terms of all the pawns but their passer parts
    PasserParts passers[2];
    // The pawn_rank arrays (ranks 1..8), kept in their own type: a hit copies them as
    // two blocks rather than one narrow file at a time.
    std::array<int, PAWN_FILES> white_rank, black_rank;
    ShelterParts shelter[2];
    bool filled;
};

inline constexpr int PAWN_CACHE_ENTRIES = 16384;  // a power of two
// The cache of the calling search thread: the main thread's static block, or a helper
// thread's own block of PAWN_CACHE_ENTRIES zeroed entries, set by the thread machinery.
extern thread_local constinit PawnCacheEntry* pawn_cache;

// The slot a formation maps to, filled or not.
inline PawnCacheEntry& pawn_cache_slot(std::uint64_t white_bits, std::uint64_t black_bits) {
    const std::uint64_t mixed = (white_bits ^ (black_bits * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
    return pawn_cache[mixed >> (64 - std::countr_zero(static_cast<unsigned>(PAWN_CACHE_ENTRIES)))];
}

// The entry of the formation, computed on a miss; either way white_pawn_rank and
// black_pawn_rank are filled in for the formation.
const PawnCacheEntry& pawn_cache_probe(std::uint64_t white_bits, std::uint64_t black_bits);

#include "eval/pawns.h"

#include <array>
#include <bit>

#include "eval/development.h"
#include "eval/eval_state.h"
#include "position/board.h"

namespace {

// What the structure rules found out about one pawn; the passed-pawn rules build on it.
struct PawnShape {
    int t;            // term so far
    bool candidate;   // no enemy pawn ahead on its own file
    bool isolated;
    bool duo;
    bool backward;
};

template <int C>
bool has_own_pawn(int file) {
    return C == WHITE ? scratch.white_pawn_rank[file] != NO_WHITE_PAWN : scratch.black_pawn_rank[file] != NO_BLACK_PAWN;
}

// The own rearmost pawn on a file stands ahead of rank r (a file without one counts).
template <int C>
bool own_rearmost_ahead(int file, int r) {
    return C == WHITE ? scratch.white_pawn_rank[file] > r : scratch.black_pawn_rank[file] < r;
}

// An enemy pawn on a file stands ahead of rank r.
template <int C>
bool enemy_pawn_ahead(int file, int r) {
    return C == WHITE ? r < scratch.black_pawn_rank[file] : r > scratch.white_pawn_rank[file];
}

template <int C>
bool defended(int s) {  // by an own pawn diagonally behind
    return pos.board[s - 10 * C + 1] == C * PAWN || pos.board[s - 10 * C - 1] == C * PAWN;
}

// The shapes of the phases asked for, [0] middlegame and [1] endgame, in one pass:
// they differ only in the weights and in the endgame's duo, which needs the pawn past
// its third rank. The cache fills both; the passed-pawn terms ask for one.
template <int C, bool Mg, bool Eg>
std::array<PawnShape, 2> pawn_shapes(int s) {
    const int f = file_of[s], r = rank_of[s], rel = relative_rank<C>(r);
    const int own_pawn = C * PAWN;
    const int table = (C == WHITE ? white_pawn_table : black_pawn_table)[s];
    const bool candidate = C == WHITE ? r > scratch.black_pawn_rank[f] : r < scratch.white_pawn_rank[f];
    PawnShape mg{table, candidate, false, false, false}, eg = mg;
    // Only the front pawns of a doubled group pay.
    if (C == WHITE ? r > scratch.white_pawn_rank[f] : r < scratch.black_pawn_rank[f]) {
        if constexpr (Mg) mg.t -= doubled_mg[f];
        if constexpr (Eg) eg.t -= doubled_eg[f];
    }

    if (!has_own_pawn<C>(f - 1) && !has_own_pawn<C>(f + 1)) {
        mg.isolated = eg.isolated = true;
        if constexpr (Mg) mg.t -= isolated_mg[f];
        if constexpr (Eg) eg.t -= isolated_eg[f];
        return {mg, eg};
    }
    bool mg_open = Mg, eg_open = Eg;  // not yet placed by the rules above
    if (pos.board[s - 1] == own_pawn || pos.board[s + 1] == own_pawn) {
        mg.duo = true;
        mg.t += duo_bonus[rel];
        mg_open = false;
        if (rel > 3) {
            eg.duo = true;
            eg.t += duo_bonus[rel];
            eg_open = false;
        }
    }
    if ((mg_open || eg_open) && own_rearmost_ahead<C>(f - 1, r) && own_rearmost_ahead<C>(f + 1, r)) {
        // A pawn that holds up an own pawn diagonally ahead is not blamed, unless it could run.
        const bool supports = pos.board[s + 10 * C + 1] == own_pawn || pos.board[s + 10 * C - 1] == own_pawn;
        const int penalty = supports && !candidate ? 0 : backward_penalty[f];
        if (mg_open) {
            mg.backward = true;
            mg.t -= penalty;
        }
        if (eg_open) {
            eg.backward = true;
            eg.t -= penalty;
        }
    }
    return {mg, eg};
}

template <int C, bool Endgame>
PawnShape pawn_shape(int s) {
    return pawn_shapes<C, !Endgame, Endgame>(s)[Endgame];
}

template <int C>
int enemy_piece_count() {
    const int n = C == WHITE ? pos.black_pieces : pos.white_pieces;
    return n < PASSER_PIECE_ROWS ? n : PASSER_PIECE_ROWS - 1;  // more than seven pieces use the last row
}

// The middlegame passed-pawn rules, split in two: what the formation decides goes into
// the pawn's settled term, and the parts that need the passer value (it counts the enemy
// pieces) or the square ahead are marked in parts, to be added by passer_mg. Both
// settled halves are forced inline: called out of line, the cache fill pays a fifth more.
template <int C>
[[gnu::always_inline]] inline int settled_mg(PawnShape p, int s, std::uint64_t bit, PasserParts& parts) {
    const int rel = relative_rank<C>(rank_of[s]);
    if (!p.candidate || rel < 4) return p.t;

    if (p.isolated) p.t -= 8;
    if (p.backward) p.t -= 8;
    const int f = file_of[s], r = rank_of[s];
    const int guards = enemy_pawn_ahead<C>(f - 1, r) + enemy_pawn_ahead<C>(f + 1, r);
    if (guards > 1) return p.t;
    if (guards == 0) parts.mg_free |= bit;
    if (p.duo) parts.mg_half |= bit;
    else if (defended<C>(s)) parts.mg_quarter |= bit;
    else if (guards == 0 && !p.isolated) p.t += 10;
    return p.t;
}

template <int C>
int passer_mg(const PasserParts& parts, int s, std::uint64_t bit) {
    const int v = passer_value[enemy_piece_count<C>()][relative_rank<C>(rank_of[s])];
    int t = 0;
    if (parts.mg_free & bit) {
        t += v;
        if (pos.board[s + 10 * C] != EMPTY) t -= v / 2;
    }
    if (parts.mg_half & bit) t += v / 2;
    else if (parts.mg_quarter & bit) t += v / 4;
    return t;
}

// The endgame rules split the same way; the walk past the guards reads pawns only.
template <int C>
[[gnu::always_inline]] inline int settled_eg(PawnShape p, int s, std::uint64_t bit, PasserParts& parts) {
    if (!p.candidate) return p.t;

    const int f = file_of[s], r = rank_of[s], rel = relative_rank<C>(r);
    const int own_pawn = C * PAWN, enemy_pawn = -C * PAWN;
    if (p.isolated) p.t -= 8;
    if (p.backward) p.t -= 8;

    if (enemy_pawn_ahead<C>(f - 1, r) || enemy_pawn_ahead<C>(f + 1, r)) {
        if (rel <= 3 || p.isolated || p.backward) return p.t;
        // Can the pawn walk past the guards? Every square up the file must have at
        // least as many own pawns covering it as enemy pawns hitting it. The black walk
        // ends at rank 3, one square short of the mirror of White's.
        const int last = C == WHITE ? 7 : 3;
        for (int q = s + 10 * C; C == WHITE ? rank_of[q] <= last : rank_of[q] >= last; q += 10 * C) {
            const int defenders = (pos.board[q - 10 * C + 1] == own_pawn) + (pos.board[q - 10 * C - 1] == own_pawn);
            const int attackers = (pos.board[q + 10 * C + 1] == enemy_pawn) + (pos.board[q + 10 * C - 1] == enemy_pawn);
            if (attackers > defenders) return p.t;
        }
        parts.eg_walk |= bit;
        return p.t;
    }

    // A passed pawn.
    parts.eg_passed |= bit;
    if (p.duo) parts.eg_duo |= bit;
    if (defended<C>(s)) p.t += 6 * rel;
    else if (!p.isolated) p.t += 10;
    return p.t;
}

template <int C>
int passer_eg(const PasserParts& parts, int s, std::uint64_t bit) {
    const int f = file_of[s], r = rank_of[s], rel = relative_rank<C>(r);
    const int v = passer_value[enemy_piece_count<C>()][rel];
    if (parts.eg_walk & bit) return v / 2;
    if ((parts.eg_passed & bit) == 0) return 0;

    int t = v;
    if (parts.eg_duo & bit) t += 2 * (v / 3);

    const int front = s + 10 * C;
    const int own_king = C == WHITE ? pos.white_king : pos.black_king, enemy_king = C == WHITE ? pos.black_king : pos.white_king;
    const int enemy_piece_material = C == WHITE ? scratch.black_piece_material : scratch.white_piece_material;
    if (rel > 3 && enemy_piece_material <= 530)
        t += 8 * rel * (distance[enemy_king][front] - distance[own_king][front]);

    const int enemy_pieces = C == WHITE ? pos.black_pieces : pos.white_pieces;
    if (enemy_pieces > 0) {
        const int blocker = pos.board[front];
        if (blocker != EMPTY) {
            const bool firm = blocker == -C * BISHOP || (blocker == -C * KNIGHT && f != 1 && f != 8);
            t -= firm ? v / 2 : v / 3;
        }
        if (rel > 3) {
            // The white walk stops at rank 2, the black one goes on to rank 8.
            const int last = C == WHITE ? 2 : 8;
            for (int q = s - 10 * C; rank_of[q] != 0 && (C == WHITE ? rank_of[q] >= last : rank_of[q] <= last); q -= 10 * C) {
                if (pos.board[q] == C * ROOK) {
                    t += 50;
                    break;
                }
                if (pos.board[q] == -C * ROOK) {
                    t -= 50;
                    break;
                }
            }
        }
        return t;
    }

    // Only kings and pawns against it: race the pawn against the enemy king.
    const int promotion = square_of(f, C == WHITE ? 8 : 1);
    int moves = C == WHITE ? 8 - r : r - 1;
    if (pos.side != C) ++moves;
    if (rel == 2 && pos.board[front] == EMPTY && pos.board[front + 10 * C] == EMPTY) --moves;
    for (int q = front; q != promotion + 10 * C; q += 10 * C)
        if (pos.board[q] != EMPTY) ++moves;

    if (distance[enemy_king][promotion] > moves) {
        int& best = C == WHITE ? scratch.white_passer_distance : scratch.black_passer_distance;
        if (moves < best) best = moves;
        ++(C == WHITE ? scratch.white_unstoppable : scratch.black_unstoppable);
        return t;
    }
    const bool escorted = distance[own_king][promotion] <= 1 && distance[own_king][s] <= 1;
    const bool rook_pawn = f == 1 || f == 8;
    if (escorted && !(rook_pawn && file_of[own_king] == f)) return t + 500;
    const auto empty_file = [](int file) {
        return scratch.white_pawn_rank[file] == NO_WHITE_PAWN && scratch.black_pawn_rank[file] == NO_BLACK_PAWN;
    };
    if ((f <= 2 && empty_file(f + 1)) || (f >= 7 && empty_file(f - 1))) t += 8 * rel;
    return t;
}

// The main thread's cache; each helper search thread brings a block of its own.
PawnCacheEntry main_pawn_cache[PAWN_CACHE_ENTRIES];

constexpr std::uint64_t A_FILE_BITS = 0x0101010101010101ull;

// The rearmost pawn of each file: the lowest bit of the file for White, the highest for Black.
template <int C>
void fill_pawn_ranks(std::uint64_t pawns) {
    auto& rank = C == WHITE ? scratch.white_pawn_rank : scratch.black_pawn_rank;
    rank[0] = rank[9] = C == WHITE ? NO_WHITE_PAWN : NO_BLACK_PAWN;
    for (int f = 1; f <= 8; ++f) {
        const std::uint64_t on_file = pawns & (A_FILE_BITS << (f - 1));
        if (on_file == 0) rank[f] = C == WHITE ? NO_WHITE_PAWN : NO_BLACK_PAWN;
        else rank[f] = (C == WHITE ? std::countr_zero(on_file) : 63 - std::countl_zero(on_file)) / 8 + 1;
    }
}

// The formation's part of one side's pawn terms; the pawn ranks are filled in already.
template <int C>
void fill_side(PawnCacheEntry& e, std::uint64_t pawns) {
    const int slot = side_slot(C);
    PasserParts& parts = e.passers[slot];
    parts = {};
    e.settled_mg[slot] = e.settled_eg[slot] = 0;
    for (; pawns != 0; pawns &= pawns - 1) {
        const std::uint64_t bit = pawns & -pawns;
        const int s = bit_square[std::countr_zero(pawns)];
        const auto [mg, eg] = pawn_shapes<C, true, true>(s);
        e.settled_mg[slot] += settled_mg<C>(mg, s, bit, parts);
        e.settled_eg[slot] += settled_eg<C>(eg, s, bit, parts);
    }
}

// A miss, out of line: the hits, nearly all probes, then need no registers saved.
[[gnu::noinline]] void fill_entry(PawnCacheEntry& e, std::uint64_t white_bits, std::uint64_t black_bits) {
    fill_pawn_ranks<WHITE>(white_bits);
    fill_pawn_ranks<BLACK>(black_bits);
    e.white_bits = white_bits;
    e.black_bits = black_bits;
    fill_side<WHITE>(e, white_bits);
    fill_side<BLACK>(e, black_bits);
    fill_shelter_parts(e);
    e.white_rank = scratch.white_pawn_rank;
    e.black_rank = scratch.black_pawn_rank;
    e.filled = true;
}

}  // namespace

thread_local constinit PawnCacheEntry* pawn_cache = main_pawn_cache;

const PawnCacheEntry& pawn_cache_probe(std::uint64_t white_bits, std::uint64_t black_bits) {
    PawnCacheEntry& e = pawn_cache_slot(white_bits, black_bits);
    if (e.filled && e.white_bits == white_bits && e.black_bits == black_bits) {
        scratch.white_pawn_rank = e.white_rank;
        scratch.black_pawn_rank = e.black_rank;
        return e;
    }
    fill_entry(e, white_bits, black_bits);
    return e;
}

// One pawn's terms go the same two steps as the cached sums below, with parts of its own.
template <int C>
int pawn_mg(int s) {
    PasserParts parts{};
    const std::uint64_t bit = square_mask(s);
    return settled_mg<C>(pawn_shape<C, false>(s), s, bit, parts) + passer_mg<C>(parts, s, bit);
}

template <int C>
int pawn_eg(int s) {
    PasserParts parts{};
    const std::uint64_t bit = square_mask(s);
    return settled_eg<C>(pawn_shape<C, true>(s), s, bit, parts) + passer_eg<C>(parts, s, bit);
}

template <int C>
int pawn_terms_mg(const PawnCacheEntry& e) {
    const PasserParts& parts = e.passers[side_slot(C)];
    int t = e.settled_mg[side_slot(C)];
    for (std::uint64_t open = parts.mg_free | parts.mg_half | parts.mg_quarter; open != 0; open &= open - 1)
        t += passer_mg<C>(parts, bit_square[std::countr_zero(open)], open & -open);
    return t;
}

template <int C>
int pawn_terms_eg(const PawnCacheEntry& e) {
    const PasserParts& parts = e.passers[side_slot(C)];
    int t = e.settled_eg[side_slot(C)];
    for (std::uint64_t open = parts.eg_walk | parts.eg_passed; open != 0; open &= open - 1)
        t += passer_eg<C>(parts, bit_square[std::countr_zero(open)], open & -open);
    return t;
}

template int pawn_mg<WHITE>(int);
template int pawn_mg<BLACK>(int);
template int pawn_eg<WHITE>(int);
template int pawn_eg<BLACK>(int);
template int pawn_terms_mg<WHITE>(const PawnCacheEntry&);
template int pawn_terms_mg<BLACK>(const PawnCacheEntry&);
template int pawn_terms_eg<WHITE>(const PawnCacheEntry&);
template int pawn_terms_eg<BLACK>(const PawnCacheEntry&);

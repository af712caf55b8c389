#include <bit>
#include "eval/eval.h"
#include "eval/development.h"
#include "eval/endgames.h"
#include "eval/eval_state.h"
#include "eval/pawns.h"
#include "eval/pieces_eg.h"
#include "eval/pieces_mg.h"
#include "position/board.h"
#include "position/keys.h"

thread_local constinit EvalScratch scratch{};
thread_local constinit EvalCounters eval_counts{};

namespace {

constexpr int ENDGAME_PIECE_MATERIAL = 1720;  // both sides at or below it: endgame
constexpr int FULL_PIECE_MATERIAL = 2220;     // a side at or above it still develops
constexpr int NARROW_MARGIN = 150;            // lazy exit with both sides near full material
constexpr int WIDE_MARGIN = 320;

constexpr std::array<int, 9> knight_pawn_adjust = {-30, -24, -18, -12, -6, 0, 6, 12, 18};
constexpr std::array<int, 9> rook_pawn_adjust = {60, 48, 36, 24, 12, 0, -12, -24, -36};

// 530 or more of pieces but not just two knights, or any pawn.
bool mating_potential(int pawns, int piece_material) {
    return pawns >= 1 || (piece_material >= 530 && piece_material != 640);
}

// Each side's men by kind (index 1 pawn .. 6 king), one bit per square as in the
// occupancy bits; the piece loop walks a kind at a time.
thread_local constinit KindSets white_kinds{}, black_kinds{};

thread_local constinit const PawnCacheEntry* pawn_entry{};  // the formation of the current full evaluation

template <int C>
void scan_side() {
    KindSets& kinds = C == WHITE ? white_kinds : black_kinds;
    kinds = {};
    // The bit scan's result taken as 64 bits leaves the loop without a sign extension;
    // the man's bit is a load from the square's mask rather than a shift of a constant
    // into a spare register.
    for (std::uint64_t men = C == WHITE ? pos.white_men : pos.black_men; men != 0; men &= men - 1) {
        const auto bit = static_cast<std::uint64_t>(std::countr_zero(men)) & 63;
        const int s = bit_square[bit];
        kinds[static_cast<unsigned>(pos.board[s] * C)] |= square_masks[s];
    }
}

// The men sorted by kind, before the cache is probed: the pawn formation's entry is then
// known, and its loads start while the cache's own load is under way, rather than only
// after it.
void scan_men() {
    scan_side<WHITE>();
    scan_side<BLACK>();
    const char* entry = reinterpret_cast<const char*>(&pawn_cache_slot(white_kinds[PAWN], black_kinds[PAWN]));
    for (std::size_t line = 0; line < sizeof(PawnCacheEntry); line += 64) __builtin_prefetch(entry + line);
}

void scan_board() {
    pawn_entry = &pawn_cache_probe(white_kinds[PAWN], black_kinds[PAWN]);
    ++eval_counts.full_evals;
    scratch.piece_counts = {};
    scratch.remembered = {};
    scratch.remembered[0].bishop_colour = scratch.remembered[1].bishop_colour = NO_BISHOP_COLOUR;
}

void remember_knight(RememberedSquares& m, int s) { (m.first_knight == 0 ? m.first_knight : m.last_knight) = s; }

// Every man of one side with the terms of the phase; both phases count the minor and
// major pieces and remember the knights.
enum class Phase { middlegame, endgame };

template <int C, Phase P>
int piece_terms() {
    constexpr bool mg = P == Phase::middlegame;
    const KindSets& kinds = C == WHITE ? white_kinds : black_kinds;
    PieceCounts& count = scratch.piece_counts[side_slot(C)];
    RememberedSquares& m = scratch.remembered[side_slot(C)];
    // A kind at a time, each in ascending square order: the remembered squares depend
    // only on the order within a kind.
    const auto each = [&](int kind, auto term) {
        for (std::uint64_t bits = kinds[kind]; bits != 0; bits &= bits - 1) term(bit_square[std::countr_zero(bits)]);
    };
    // The pawns' terms come from the cache; only the passers' parts read the rest of the board.
    int t = mg ? pawn_terms_mg<C>(*pawn_entry) : pawn_terms_eg<C>(*pawn_entry);
    each(KNIGHT, [&](int s) {
        ++count.knights;
        remember_knight(m, s);
        t += mg ? knight_mg<C>(s) : knight_eg<C>(s);
    });
    each(BISHOP, [&](int s) {
        ++count.bishops;
        t += mg ? bishop_mg<C>(s) : bishop_eg<C>(s);
    });
    each(ROOK, [&](int s) {
        ++count.rooks;
        t += mg ? rook_mg<C>(s) : rook_eg<C>(s);
    });
    each(QUEEN, [&](int s) {
        ++count.queens;
        t += mg ? queen_mg<C>(s) : queen_eg<C>(s);
    });
    each(KING, [&t](int s) { t += mg ? king_mg<C>(s) : king_eg<C>(s); });
    return t;
}

// The first knight and the last further one, where the outpost table gives a value.
template <int C>
int knight_outposts() {
    const RememberedSquares& m = scratch.remembered[side_slot(C)];
    const SquareTable& table = C == WHITE ? white_outpost_table : black_outpost_table;
    // Two plain tests rather than a loop over the pair: the common case, no knight on an
    // outpost square, then returns before anything is saved for the calls.
    int t = 0;
    if (m.first_knight != 0 && table[m.first_knight] != 0) t += knight_outpost<C>(m.first_knight);
    if (m.last_knight != 0 && table[m.last_knight] != 0) t += knight_outpost<C>(m.last_knight);
    return t;
}

int pawn_adjust(const PieceCounts& c, int pawns) {
    // A set-up board may hold more pawns than the tables have rows; they count as the last row.
    constexpr int last_row = static_cast<int>(knight_pawn_adjust.size()) - 1;
    if (pawns > last_row) pawns = last_row;
    return c.knights * knight_pawn_adjust[pawns] + c.rooks * rook_pawn_adjust[pawns];
}

int piece_pairs(const PieceCounts& c) {
    int t = 0;
    if (c.knights >= 2) t -= 10;
    if (c.rooks >= 2) t -= 16;
    if (c.bishops >= 2) t += 20;
    return t;
}

int minors(const PieceCounts& c) { return c.knights + c.bishops; }

// The side ahead in material likes trading pieces.
void trading_down(int& w, int& b) {
    if (pos.white_material - pos.black_material >= 200) w -= 8 * (pos.white_pieces + pos.black_pieces);
    else if (pos.black_material - pos.white_material >= 200) b -= 8 * (pos.white_pieces + pos.black_pieces);
}

void middlegame_terms(int& w, int& b) {
    if (scratch.white_piece_material >= FULL_PIECE_MATERIAL || scratch.black_piece_material >= FULL_PIECE_MATERIAL) {
        int wd = 0, bd = 0;
        development_terms(wd, bd);
        w += wd;
        b += bd;
    } else {
        scratch.white_development = scratch.black_development = 0;
    }
    w += king_shelter(WHITE, *pawn_entry);
    b += king_shelter(BLACK, *pawn_entry);
    w += piece_terms<WHITE, Phase::middlegame>();
    b += piece_terms<BLACK, Phase::middlegame>();

    const PieceCounts& wc = scratch.piece_counts[0];
    const PieceCounts& bc = scratch.piece_counts[1];
    const int d = scratch.white_piece_material - scratch.black_piece_material;
    const int minor_lead = minors(wc) - minors(bc);
    if (d >= 530) w += 160;
    else if (d <= -530) b += 160;
    else if (d >= 320) w += 80;
    else if (d <= -320) b += 80;
    else if (d >= 200) w += 50;
    else if (d <= -200) b += 50;
    else if (minor_lead >= 2) w += 50;
    else if (minor_lead <= -2) b += 50;

    w += knight_outposts<WHITE>();
    b += knight_outposts<BLACK>();
    w += pawn_adjust(wc, pos.white_pawns) + piece_pairs(wc);
    b += pawn_adjust(bc, pos.black_pawns) + piece_pairs(bc);
    w += rook_pairs_mg<WHITE>();
    b += rook_pairs_mg<BLACK>();
    trading_down(w, b);
}

bool in_range(int x, int lo, int hi) { return x >= lo && x <= hi; }

// Pawnless endings where the extra material rarely wins.
bool drawish_pawnless(int wm, int bm) {
    if (in_range(wm, 530, 860) && in_range(bm, 530, 860)) return true;
    if ((wm == 660 && bm == 330) || (bm == 660 && wm == 330)) return true;
    return (wm == 650 && (bm == 320 || bm == 330)) || (bm == 650 && (wm == 320 || wm == 330));
}

int bishop_pair_eg(const PieceCounts& own, const PieceCounts& enemy) {
    if (own.bishops < 2) return 0;
    if (enemy.bishops == 0) return enemy.knights == 0 ? 80 : 60;
    return 40;
}

void endgame_terms(int& w, int& b, int& bal, bool pawnless, bool pawn_ending) {
    w += piece_terms<WHITE, Phase::endgame>();
    b += piece_terms<BLACK, Phase::endgame>();
    const PieceCounts& wc = scratch.piece_counts[0];
    const PieceCounts& bc = scratch.piece_counts[1];

    if (pawnless && drawish_pawnless(pos.white_material, pos.black_material)) bal /= 4;

    const int d = scratch.white_piece_material - scratch.black_piece_material;
    const int minor_lead = minors(wc) - minors(bc);
    if (d >= 320) w += 50;
    else if (d <= -320) b += 50;
    else if (d >= 200) w += 20;
    else if (d <= -200) b += 20;
    else if (minor_lead >= 2) w += 30;
    else if (minor_lead <= -2) b += 30;

    if (wc.queens > 0 && bc.queens == 0) w += 30;
    if (bc.queens > 0 && wc.queens == 0) b += 30;

    if (scratch.white_unstoppable > 0 && scratch.white_passer_distance < scratch.black_passer_distance) w += 600 - 60 * scratch.white_passer_distance;
    if (scratch.black_unstoppable > 0 && scratch.black_passer_distance < scratch.white_passer_distance) b += 600 - 60 * scratch.black_passer_distance;

    if (pos.white_pawns > 3 || pos.black_pawns > 3) {
        w += knight_outposts<WHITE>();
        b += knight_outposts<BLACK>();
    }

    // Opposite-coloured bishops, by the colours the bishop terms recorded (a trapped
    // bishop records none, which counts as a different colour).
    if (scratch.white_piece_material == 330 && scratch.black_piece_material == 330 &&
        scratch.remembered[0].bishop_colour != scratch.remembered[1].bishop_colour)
        bal /= 2;

    w += pawn_adjust(wc, pos.white_pawns);
    b += pawn_adjust(bc, pos.black_pawns);

    if (pawn_ending) {
        if (pos.white_pawns > pos.black_pawns) w += 90;
        else if (pos.black_pawns > pos.white_pawns) b += 90;
    } else {
        if (pos.white_pawns == 1) w -= 50;
        else if (pos.white_pawns == 0) w -= 100;
        if (pos.black_pawns == 1) b -= 50;
        else if (pos.black_pawns == 0) b -= 100;
    }

    w += bishop_pair_eg(wc, bc);
    b += bishop_pair_eg(bc, wc);
    trading_down(w, b);
    w += mating_potential(pos.white_pawns, scratch.white_piece_material) ? 100 : -50;
    b += mating_potential(pos.black_pawns, scratch.black_piece_material) ? 100 : -50;
}

bool outside(int bal, int alpha, int beta, int margin) { return bal < alpha - margin || bal > beta + margin; }

// Material totals a, b of the two sides in either order.
bool totals_are(int a, int b) {
    return (pos.white_material == a && pos.black_material == b) || (pos.white_material == b && pos.black_material == a);
}

// Everything past the lazy exit and the cache, kept out of line so that the many calls
// that end early do not pay for the registers the full evaluation needs.
// The score of a recognised special ending, or NOT_RECOGNISED; notes the two kinds of
// ending the general endgame terms treat apart.
int special_ending(int bal, bool& pawnless, bool& pawn_ending) {
    const int abs_bal = bal < 0 ? -bal : bal;
    if (pos.white_pawns + pos.black_pawns == 0) {
        if (abs_bal == pos.white_material + pos.black_material) return abs_bal == 650 ? bishop_knight_mate(pos.side) : lone_king_mate(pos.side);
        if (pos.white_pieces == 1 && pos.black_pieces == 1) return one_piece_each(pos.side);
        pawnless = true;
    } else if (pos.white_pieces == 0 && pos.black_pieces == 0) {
        if ((pos.white_pawns == 1 && pos.black_pawns == 0) || (pos.black_pawns == 1 && pos.white_pawns == 0)) return king_pawn_king(pos.side);
        pawn_ending = true;
    }
    if (totals_are(430, 0)) return bishop_pawn_king(pos.side);
    if (totals_are(430, 330)) return bishop_pawn_bishop(pos.side);
    if (totals_are(1030, 100)) return queen_pawn(pos.side);
    return NOT_RECOGNISED;
}

[[gnu::noinline]] int full_evaluation(int bal, bool endgame) {
    bool pawnless = false, pawn_ending = false;
    if (endgame) {
        // A routine that does not find its men on the board leaves the position to the
        // general terms below.
        if (const int s = special_ending(bal, pawnless, pawn_ending); s != NOT_RECOGNISED) return s;
    }

    scan_board();
    int w = 0, b = 0;
    if (endgame) endgame_terms(w, b, bal, pawnless, pawn_ending);
    else middlegame_terms(w, b);

    scratch.last_balance = bal;
    scratch.last_white_terms = w;
    scratch.last_black_terms = b;
    const int score = bal + (pos.side == WHITE ? w - b : b - w);
    eval_cache_store(score, pos.side);
    return score;
}

}  // namespace

int evaluate(int alpha, int beta) {
    scratch.white_passer_distance = scratch.black_passer_distance = 8;
    scratch.white_unstoppable = scratch.black_unstoppable = 0;
    // side is +1 or -1: the product is the balance from the side to move's view, without a branch.
    const int bal = pos.side * (pos.white_material - pos.black_material);
    scratch.white_piece_material = pos.white_material - 100 * pos.white_pawns;
    scratch.black_piece_material = pos.black_material - 100 * pos.black_pawns;

    const bool endgame =
        scratch.white_piece_material <= ENDGAME_PIECE_MATERIAL && scratch.black_piece_material <= ENDGAME_PIECE_MATERIAL;
    if (!endgame) {
        const bool full = scratch.white_piece_material >= FULL_PIECE_MATERIAL && scratch.black_piece_material >= FULL_PIECE_MATERIAL;
        if (outside(bal, alpha, beta, full ? NARROW_MARGIN : WIDE_MARGIN)) {
            ++eval_counts.short_evals;
            return bal;
        }
    } else {
        if (!mating_potential(pos.white_pawns, scratch.white_piece_material) && !mating_potential(pos.black_pawns, scratch.black_piece_material))
            return 0;
        if (outside(bal, alpha, beta, WIDE_MARGIN)) {
            ++eval_counts.short_evals;
            return bal;
        }
    }

    scan_men();
    if (const EvalCacheEntry e = eval_cache_slot(pos.hash_key); eval_cache_matches(e, pos.hash_key, pos.side)) {
        const int cached = eval_cache_score(e);
        if (cached != EVAL_CACHE_EMPTY) return cached;
    }
    return full_evaluation(bal, endgame);
}

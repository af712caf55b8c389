#include "position/keys.h"

#include "position/board.h"

std::array<std::array<std::uint64_t, KEY_SQUARES>, KEY_ROWS> piece_keys;
std::uint64_t white_to_move_key, black_to_move_key;
std::uint64_t side_change_key;
std::array<std::uint64_t, KEY_SQUARES> ep_keys;

namespace {

constexpr int RNG_WORDS = 55;
constexpr int DRAWN_SQUARES = 99;  // squares 0..98; 99 is never read

// clang-format off
constexpr std::array<std::uint32_t, RNG_WORDS> key_seed = {
    0x5414D5F4, 0xB3935330, 0xD0773E27, 0xAC62A182, 0x5DB20C92,
    0xC1E618AC, 0xD003926A, 0x171FA3B3, 0x9AD12101, 0x762172C1,
    0xBC5D9DC3, 0x07B72A70, 0x6E5AC890, 0xF7BE54D1, 0x0D6332FA,
    0x56BA8FBE, 0xEBA585EC, 0x571421C5, 0x96B3C079, 0x12EB9B92,
    0xC07C0978, 0x0700C5BD, 0x31A43513, 0x74EBA4AA, 0x4EC55DB5,
    0x2C91C2E9, 0x208771F6, 0x304EE204, 0x1E004673, 0xF3AC22F9,
    0xA8561FEB, 0xDED13435, 0xD03E7513, 0xDAE66BC2, 0x01C20BE1,
    0x46638997, 0xFB26CE62, 0x01F87FC3, 0xC0016099, 0x44429270,
    0xB04F4481, 0xF31B8AD7, 0x86DD7A46, 0x03E72091, 0x96A22589,
    0x74DCB7D4, 0x12D0FC03, 0x474A16E8, 0x2FF5717C, 0x54BDED92,
    0x783A9487, 0xE767978C, 0x3052D5CD, 0x16ECA191, 0x8EAF6D15,
};
// clang-format on

// Additive lagged generator (lags 55 and 24). It is seeded once and never again, so
// every new game of the process draws different keys.
struct KeyRng {
    std::array<std::uint32_t, RNG_WORDS> s{};
    int j = 0, k = 0;
    bool seeded = false;
} key_rng;

std::uint64_t draw_key() {
    // Two separate statements fix which draw becomes the low word; inside one expression the order
    // of the calls would be unspecified.
    const std::uint64_t low = key_rng_next();
    const std::uint64_t high = key_rng_next();
    return low | (high << 32);
}

}  // namespace

std::uint32_t key_rng_next() {
    if (!key_rng.seeded) {
        key_rng.s = key_seed;
        key_rng.j = 54;
        key_rng.k = 23;
        key_rng.seeded = true;
    }
    // The sum wraps modulo 2^32 and replaces the oldest word, so the array always holds the last
    // 55 values.
    const std::uint32_t r = key_rng.s[key_rng.j] += key_rng.s[key_rng.k];
    // Both indices step down and wrap from 0 to 54, which keeps them 31 slots apart around the
    // ring.
    if (--key_rng.k < 0) key_rng.k = 54;
    if (--key_rng.j < 0) key_rng.j = 54;
    return r;
}

void generate_keys() {
    for (auto& row : piece_keys)
        for (int sq = 0; sq < DRAWN_SQUARES; ++sq) row[sq] = draw_key();
    white_to_move_key = draw_key();
    black_to_move_key = draw_key();
    side_change_key = white_to_move_key ^ black_to_move_key;
    for (int sq = 0; sq < DRAWN_SQUARES; ++sq) ep_keys[sq] = draw_key();
    pos.hash_key = 0;
}

void compute_key() {
    std::uint64_t k = 0;
    for (int sq = FIRST_SQUARE; sq <= LAST_SQUARE; ++sq) {
        const int code = pos.board[sq];
        if (code != EMPTY && code != BORDER) k ^= piece_key(code, sq);
    }
    k ^= pos.side == WHITE ? white_to_move_key : black_to_move_key;
    if (pos.ep_square != 0) k ^= ep_keys[pos.ep_square];
    pos.hash_key = k;
}

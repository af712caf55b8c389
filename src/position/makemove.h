// Playing and undoing moves: the only way the position changes between setups.
// Defined here so that the search and the move counter get them inlined: a leaf of
// a count is little more than one make and one take back.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "position/board.h"
#include "position/keys.h"
#include "position/movegen.h"

namespace move_detail {

// One side's material counters and occupancy bits, which every move of either side updates.
struct SideCounters {
    int& material;
    int& pieces;
    int& pawns;
    std::uint64_t& men;
};

template <int Side>
inline SideCounters counters_of() {
    if constexpr (Side == WHITE) return {pos.white_material, pos.white_pieces, pos.white_pawns, pos.white_men};
    else return {pos.black_material, pos.black_pieces, pos.black_pawns, pos.black_men};
}

// Promotion, castling and en passant: a plain move or capture has all three fields 0,
// so one test sends it past them.
inline bool is_special(const MoveFields& m) {
    // One load of the four bytes from captured on, with captured's byte masked out.
    static_assert(offsetof(MoveFields, promotion) == offsetof(MoveFields, captured) + 1 &&
                  offsetof(MoveFields, castle) == offsetof(MoveFields, captured) + 2 &&
                  offsetof(MoveFields, ep_capture) == offsetof(MoveFields, captured) + 3);
    constexpr std::uint32_t all_but_captured = std::endian::native == std::endian::little ? 0xFFFFFF00u : 0x00FFFFFFu;
    std::uint32_t fields;
    std::memcpy(&fields, &m.captured, sizeof fields);
    return (fields & all_but_captured) != 0;
}

template <int Side>
inline void take_enemy_man(int kind, int to, std::uint64_t& k) {
    auto [enemy_material, enemy_pieces, enemy_pawns, enemy_men] = counters_of<-Side>();
    enemy_men ^= square_masks[to];
    k ^= piece_key(-kind * Side, to);
    const int value = material_value[kind];
    enemy_material -= value;
    if (value == material_value[PAWN]) --enemy_pawns;
    else --enemy_pieces;
}

// Takes the key and returns it updated: a key passed by reference would keep the plain
// move's key in memory rather than in a register.
template <int Side>
[[gnu::noinline]] std::uint64_t play_special(const Move& m, int p, std::uint64_t k) {
    auto [own_material, own_pieces, own_pawns, own_men] = counters_of<Side>();
    auto [enemy_material, enemy_pieces, enemy_pawns, enemy_men] = counters_of<-Side>();
    constexpr int own_rook = ROOK * Side;
    const int from = m.from, to = m.to;
    if (m.ep_capture != 0) {
        pos.board[m.ep_capture] = EMPTY;
        enemy_men ^= square_masks[m.ep_capture];
        k ^= piece_key(-PAWN * Side, m.ep_capture);
        enemy_material -= material_value[PAWN];
        --enemy_pawns;
    } else if (m.captured != 0) {
        take_enemy_man<Side>(m.captured, to, k);
    }

    pos.board[to] = p;
    pos.board[from] = EMPTY;

    if (m.promotion != 0) {
        pos.board[to] = m.promotion * Side;
        own_material += material_value[m.promotion] - material_value[PAWN];
        ++own_pieces;
        --own_pawns;
    } else if (m.castle == 1) {
        pos.board[to + 1] = EMPTY;
        pos.board[to - 1] = own_rook;
        own_men ^= square_masks[to + 1] | square_masks[to - 1];
        k ^= piece_key(own_rook, to + 1) ^ piece_key(own_rook, to - 1);
        (Side == WHITE ? pos.white_castled : pos.black_castled) = 1;
    } else if (m.castle == 2) {
        pos.board[to - 2] = EMPTY;
        pos.board[to + 1] = own_rook;
        own_men ^= square_masks[to - 2] | square_masks[to + 1];
        k ^= piece_key(own_rook, to - 2) ^ piece_key(own_rook, to + 1);
        (Side == WHITE ? pos.white_castled : pos.black_castled) = 1;
    }

    k ^= piece_key(pos.board[to], to);
    if (pos.board[to] == KING * Side) (Side == WHITE ? pos.white_king : pos.black_king) = to;
    return k;
}

template <int Side>
inline void play(const Move& m) {
    std::uint64_t& own_men = Side == WHITE ? pos.white_men : pos.black_men;

    const int from = m.from, to = m.to;
    const int p = pos.board[from];
    ++tree.ply;
    HistoryEntry& record = pos.game_history[pos.game_ply++];
    static_cast<MoveFields&>(record) = m;
    record.ep_square = static_cast<std::uint8_t>(pos.ep_square);
    record.key_low = key_low(pos.hash_key);
    record.key_high = key_high(pos.hash_key);
    record.fifty = pos.fifty;

    std::uint64_t k = pos.hash_key;
    if (pos.ep_square != 0) k ^= ep_keys[pos.ep_square];
    ++pos.touched[from];
    ++pos.touched[to];
    pos.fifty = (p == PAWN * Side || m.captured != 0) ? 0 : pos.fifty + 1;
    k ^= piece_key(p, from);

    pos.ep_square = (p == PAWN * Side && to - from == 20 * Side) ? from + 10 * Side : 0;
    if (pos.ep_square != 0) k ^= ep_keys[pos.ep_square];

    own_men ^= square_masks[from] | square_masks[to];
    if (!is_special(m)) {
        if (m.captured != 0) take_enemy_man<Side>(m.captured, to, k);
        pos.board[to] = p;
        pos.board[from] = EMPTY;
        k ^= piece_key(p, to);
        if (p == KING * Side) (Side == WHITE ? pos.white_king : pos.black_king) = to;
    } else {
        k = play_special<Side>(m, p, k);
    }

    pos.side = -Side;
    pos.hash_key = k ^ side_change_key;
}

template <int Side>
inline void give_back_enemy_man(int kind, int to) {
    auto [enemy_material, enemy_pieces, enemy_pawns, enemy_men] = counters_of<-Side>();
    pos.board[to] = -kind * Side;
    enemy_men ^= square_masks[to];
    enemy_material += material_value[kind];
    if (kind == PAWN) ++enemy_pawns;
    else ++enemy_pieces;
}

template <int Side>
[[gnu::noinline]] void undo_special(const HistoryEntry& e) {
    auto [own_material, own_pieces, own_pawns, own_men] = counters_of<Side>();
    auto [enemy_material, enemy_pieces, enemy_pawns, enemy_men] = counters_of<-Side>();
    constexpr int own_rook = ROOK * Side;

    if (e.ep_capture != 0 && e.captured == PAWN) {
        pos.board[e.to] = EMPTY;
        pos.board[e.ep_capture] = -PAWN * Side;
        enemy_men ^= square_masks[e.ep_capture];
        enemy_material += material_value[PAWN];
        ++enemy_pawns;
    } else if (e.captured != 0) {
        give_back_enemy_man<Side>(e.captured, e.to);
    } else {
        pos.board[e.to] = EMPTY;
    }

    if (e.castle == 1) {
        pos.board[e.to + 1] = own_rook;
        pos.board[e.to - 1] = EMPTY;
        own_men ^= square_masks[e.to + 1] | square_masks[e.to - 1];
        (Side == WHITE ? pos.white_castled : pos.black_castled) = 0;
    } else if (e.castle == 2) {
        pos.board[e.to - 2] = own_rook;
        pos.board[e.to + 1] = EMPTY;
        own_men ^= square_masks[e.to - 2] | square_masks[e.to + 1];
        (Side == WHITE ? pos.white_castled : pos.black_castled) = 0;
    }

    if (e.promotion != 0) {
        pos.board[e.from] = PAWN * Side;
        ++own_pawns;
        --own_pieces;
        own_material += material_value[PAWN] - material_value[e.promotion];
    } else if (pos.board[e.from] == KING * Side) {
        (Side == WHITE ? pos.white_king : pos.black_king) = e.from;
    }
}

template <int Side>
inline void undo_men(const HistoryEntry& e) {
    std::uint64_t& own_men = Side == WHITE ? pos.white_men : pos.black_men;
    const int p = pos.board[e.to];
    pos.board[e.from] = p;
    own_men ^= square_masks[e.from] | square_masks[e.to];
    --pos.touched[e.from];
    --pos.touched[e.to];
    if (!is_special(e)) {
        if (e.captured != 0) give_back_enemy_man<Side>(e.captured, e.to);
        else pos.board[e.to] = EMPTY;
        if (p == KING * Side) (Side == WHITE ? pos.white_king : pos.black_king) = e.from;
    } else {
        undo_special<Side>(e);
    }
}

}  // namespace move_detail

// The same two for a mover known at compile time: Side is the side that plays the move,
// and the side that made the move being undone.
template <int Side>
inline void make_move_as(const Move& m) { move_detail::play<Side>(m); }

template <int Side>
inline void take_back_as() {
    --tree.ply;
    const HistoryEntry& e = pos.game_history[--pos.game_ply];
    pos.hash_key = (static_cast<std::uint64_t>(e.key_high) << 32) | e.key_low;
    pos.ep_square = e.ep_square;
    pos.fifty = e.fifty;
    pos.side = Side;
    move_detail::undo_men<Side>(e);
}

// Play moves[index] for the side to move and push its undo record.
inline void make_move(int index) {
    if (pos.side == WHITE) make_move_as<WHITE>(tree.moves[index]);
    else make_move_as<BLACK>(tree.moves[index]);
}

// Undo the move on top of game_history. The key, the en passant square and the
// fifty-move count come back from the record; everything else from the move's fields.
inline void take_back() {
    if (pos.side == WHITE) take_back_as<BLACK>();
    else take_back_as<WHITE>();
}

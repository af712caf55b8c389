#include "position/perft.h"

#include <cstdio>

#include "position/attack.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/movegen.h"

namespace {

// Every move is made and taken back, as in the search. Legality comes from the pins of
// the position before the move, so a man that is not pinned needs no attack test; the
// lists are the search's, without the ordering scores a count does not need.
// in_check is -1 where the caller cannot tell.
template <int Side>
[[gnu::flatten]] std::uint64_t perft_as(int depth, int in_check) {
    if (in_check < 0) in_check = attacked(Side == WHITE ? white_king : black_king, -Side);
    gen_moves_unscored(in_check);
    const std::uint64_t pinned = pinned_men();
    std::uint64_t total = 0;
    const int end = list_start[ply + 1];
    for (int i = list_start[ply]; i < end; ++i) {
        make_move_as<Side>(moves[i]);
        if (made_move_legal(in_check, pinned)) {
            // Below a legal move the move alone tells whether it checks; the first
            // position may follow a side flip, so its children ask the board.
            if (depth == 1) ++total;
            else total += perft_as<-Side>(depth - 1, ply >= 2 ? move_gives_check() : -1);
        }
        take_back_as<Side>();
    }
    return total;
}

}  // namespace

std::uint64_t perft(int depth) {
    if (depth == 0) return 1;
    return side == WHITE ? perft_as<WHITE>(depth, -1) : perft_as<BLACK>(depth, -1);
}

std::uint64_t perft_divide(int depth) {
    ply = 0;
    std::uint64_t total = 0;
    if (depth > 0) {
        gen_moves_unscored();
        const int end = list_start[1];
        for (int i = list_start[0]; i < end; ++i) {
            const Move m = moves[i];
            make_move(i);
            if (last_move_legal()) {
                const std::uint64_t n = perft(depth - 1);
                total += n;
                char from[3], to[3];
                take_back();
                std::printf("%s%s", square_name(m.from, from), square_name(m.to, to));
                if (m.promotion != 0) std::putchar(protocol_piece_letters[m.promotion]);
                std::printf(": %llu\n", static_cast<unsigned long long>(n));
                continue;
            }
            take_back();
        }
    } else {
        total = 1;
    }
    std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    return total;
}

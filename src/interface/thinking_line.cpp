#include "interface/thinking_line.h"

#include <cstdio>

#include "position/fen.h"
#include "position/order_tables.h"

void print_root_line(int max_moves, bool with_promotion) {
    char from[3], to[3];
    for (int k = 0; k < max_moves && pv[0][k].from != 0; ++k) {
        std::printf("%s-%s", square_name(pv[0][k].from, from), square_name(pv[0][k].to, to));
        if (with_promotion && pv_promotion[0][k] != 0) std::putchar(protocol_piece_letters[pv_promotion[0][k]]);
        std::putchar(' ');
    }
}

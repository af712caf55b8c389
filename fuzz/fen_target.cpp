// Any bytes as a FEN record: the setup must leave a self-consistent position (or the
// start position after a refusal) that a search of a few plies can run on, perft must
// count its first two plies as making every move does, and every move two plies deep
// must be taken back exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"
#include "search/game.h"
#include "walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = (fresh_engine(), true);
    (void)started;
    // The record is a C string, so it ends at the first NUL as setboard's text would.
    const std::string record(reinterpret_cast<const char*>(data), size);
    setup_fen(record.c_str());
    check_perft_counts();
    check_set_up_board();
    walk_tree(2);
    return 0;
}

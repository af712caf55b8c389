/*
 * Checks a depth and an optional position from the command line, then runs perft_divide on it; bad
 * input ends with status 2 before that call.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "interface/tools.h"
#include "position/fen.h"
#include "search/game.h"
#include "position/perft.h"

namespace {
constexpr int MAX_PERFT_DEPTH = 32;  // far beyond what finishes, well inside the per-ply tables
}

int run_perft_tool(int argc, char** argv) {
    char* end = nullptr;
    const long depth = argc >= 3 ? std::strtol(argv[2], &end, 10) : -1;
    // A word with no digits leaves end at argv[2], and "5x" leaves it at 'x', so both are refused;
    // with no depth given, argc < 3 stops the test before the null end is read.
    if (argc < 3 || end == argv[2] || *end != '\0' || depth < 0 || depth > MAX_PERFT_DEPTH) {
        std::fprintf(stderr, "usage: tolvera perft DEPTH [FEN]  (DEPTH 0 to %d)\n", MAX_PERFT_DEPTH);
        return 2;
    }
    init_game();
    if (argc > 3) {
        // An unquoted record arrives as several arguments.
        std::string fen = argv[3];
        for (int i = 4; i < argc; ++i) fen.append(" ").append(argv[i]);
        if (!setup_fen(fen.c_str(), FenRefusal::KeepPosition)) {
            std::fprintf(stderr, "tolvera perft: illegal position: %s\n", fen.c_str());
            return 2;
        }
    }
    perft_divide(static_cast<int>(depth));
    std::fflush(stdout);
    return 0;
}

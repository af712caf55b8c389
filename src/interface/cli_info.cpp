#include "interface/cli_info.h"

#include <cstdio>

namespace {

// Kept short: the console's own HELP text and the manual page say the rest.
constexpr const char* HELP_TEXT =
    "Usage: tolvera [--threads N] [--help | --version | perft DEPTH [FEN] | bench [DEPTH] | eval [FEN]]\n"
    "\n"
    "Without arguments the engine plays at its Spanish console: type a move (e2e4,\n"
    "e7e8c) or a command (help, go, new, n, test, quit ...). A front end starts it\n"
    "the same way and sends \"xboard\", which switches to the xboard protocol 2.\n"
    "\n"
    "--threads N searches with N threads (1 to the machine's, at most 64) sharing one\n"
    "hash table; given first, it holds for the console, the protocol and bench.\n"
    "\n"
    "Tools:\n"
    "  perft DEPTH [FEN]  count the legal move tree to DEPTH, per root move\n"
    "  bench [DEPTH]      fixed-depth searches of 31 positions; prints the node total\n"
    "  eval [FEN]         static evaluation of FEN, or of each FEN read from stdin\n"
    "  --help             this text\n"
    "  --version          the engine's name and version\n"
    "\n"
    "Exit status: 1 when the console or the protocol ends (quit, end of input),\n"
    "0 for the tools, 2 for a usage error.\n";

}  // namespace

int run_help_tool() {
    std::fputs(HELP_TEXT, stdout);
    return 0;
}

int run_version_tool() {
    std::printf("Tolvera II %s\n", TOLVERA_VERSION);
    return 0;
}

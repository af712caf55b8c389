#include "interface/cli_info.h"

#include <cstdio>

namespace {

// Kept short: the console's own HELP text and the manual page say the rest.
constexpr const char* HELP_TEXT =
    "Usage: tolvera [--threads N] [--book FILE] [--help | --version | uci | perft DEPTH [FEN] | bench [DEPTH] | eval [FEN]]\n"
    "\n"
    "Without arguments the engine plays at its Spanish console: type a move (e2e4,\n"
    "e7e8c, or in algebraic notation with Spanish letters: Cf3, Axc6, exd5, e8=D,\n"
    "O-O, or as the engine prints it: Cg1-f3) or a command (help, go, new, n, test,\n"
    "quit ...). A front end starts it the same way and sends \"xboard\", which\n"
    "switches to the xboard protocol 2.\n"
    "\n"
    "tolvera uci speaks the UCI protocol from the start, with no console banner: give\n"
    "a UCI front end that command. At the console, \"uci\" switches over as well.\n"
    "\n"
    "Console words for the game:\n"
    "  tablero            el tablero: the board, whose move, castling, en passant, last move\n"
    "  jugadas            las jugadas: the game so far with move numbers (Spanish letters)\n"
    "  fen                the position as a FEN record\n"
    "  fen FEN            set the position up (refused as xboard's setboard refuses it)\n"
    "  pgn                the game as PGN\n"
    "  guardar FICHERO    write the game as PGN into the file FICHERO\n"
    "  libro FICHERO      play from the polyglot opening book FICHERO; libro no: none\n"
    "\n"
    "--threads N searches with N threads (1 to the machine's, at most 64) sharing one\n"
    "hash table; given first, it holds for the console, the protocol and bench.\n"
    "--book FILE plays from that polyglot opening book, as the options OwnBook and\n"
    "BookFile do, for the whole run.\n"
    "\n"
    "Tools:\n"
    "  perft DEPTH [FEN]  count the legal move tree to DEPTH, per root move\n"
    "  bench [DEPTH]      fixed-depth searches of 31 positions; prints the node total\n"
    "  eval [FEN]         static evaluation of FEN, or of each FEN read from stdin\n"
    "  --help             this text\n"
    "  --version          the engine's name and version\n"
    "\n"
    "Exit status: 1 when the console or the xboard protocol ends (quit, end of\n"
    "input), 0 when UCI ends and for the tools, 2 for a usage error or a position\n"
    "the tools refuse.\n";

}  // namespace

int run_help_tool() {
    // fputs writes the text as it stands and adds no line end, so the literal closes with its own.
    std::fputs(HELP_TEXT, stdout);
    return 0;
}

int run_version_tool() {
    // The number follows TOLVERA_VERSION by itself, while the name is spelled out here.
    std::printf("Tolvera II %s\n", TOLVERA_VERSION);
    return 0;
}

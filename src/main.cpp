#include <cstdio>
#include <cstring>

#include "interface/cli_info.h"
#include "interface/console.h"
#include "search/output.h"
#include "interface/tools.h"
#include "interface/uci.h"
#include "search/game.h"

int main(int argc, char** argv) {
    // Standard input unbuffered: the stream never reads ahead of the line it returns,
    // so a line that arrived in the same write as "go" still waits on the descriptor,
    // where the search's input poll looks for it.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    if (argc == 2 && std::strcmp(argv[1], "uci") == 0) {
        init_game();
        uci_loop(false);
    }
    if (argc == 1) {
        init_game();
        print_side_banner();
        console_loop();
    }
    if (std::strcmp(argv[1], "--help") == 0) return run_help_tool();
    if (std::strcmp(argv[1], "--version") == 0) return run_version_tool();
    if (std::strcmp(argv[1], "perft") == 0) return run_perft_tool(argc, argv);
    if (std::strcmp(argv[1], "eval") == 0) return run_eval_tool(argc, argv);
    if (std::strcmp(argv[1], "bench") == 0) return run_bench_tool(argc, argv);
    std::fputs("usage: tolvera [uci | perft DEPTH [FEN] | eval [FEN] | bench [DEPTH]]\n", stderr);
    return 2;
}

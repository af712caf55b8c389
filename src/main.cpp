#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interface/book_setting.h"
#include "interface/cli_info.h"
#include "interface/console.h"
#include "interface/tools.h"
#include "interface/uci.h"
#include "search/game.h"
#include "search/threads.h"

namespace {

// Drops the option and its value from the arguments: the mode (or nothing) becomes argv[1].
void drop_option(int& argc, char**& argv) {
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
}

// "--threads N" and "--book FILE" before the mode hold for the whole run. A thread count
// out of range is clamped into 1..the hardware threads (at most 64); a value that is no
// number is refused. A book that cannot be used is said on standard error, where no
// front end reads it as protocol, and the engine plays without one. A book read becomes
// the default of OwnBook and BookFile: XBoard, which restarts the engine for every game,
// sends every option's value again at each start, and for a file option that is the
// default it was offered.
bool take_run_options(int& argc, char**& argv) {
    while (argc >= 2) {
        if (std::strcmp(argv[1], "--threads") == 0) {
            char* end = nullptr;
            const long n = argc >= 3 ? std::strtol(argv[2], &end, 10) : 0;
            if (argc < 3 || end == argv[2] || *end != '\0') {
                std::fprintf(stderr, "tolvera: --threads needs a number (1 to %d)\n", max_search_threads());
                return false;
            }
            // strtol saturates a huge count at LONG_MAX/LONG_MIN, which the clamp then takes.
            set_search_threads(n);
        } else if (std::strcmp(argv[1], "--book") == 0) {
            if (argc < 3) {
                std::fputs("tolvera: --book needs a file\n", stderr);
                return false;
            }
            const BookLoad load = set_book_file(argv[2]);
            own_book = load.refusal == BookRefusal::None;
            book_by_default = own_book ? argv[2] : "";
            if (!own_book) std::fprintf(stderr, "tolvera: %s\n", book_refusal_text(load, argv[2]).c_str());
        } else {
            break;
        }
        drop_option(argc, argv);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!take_run_options(argc, argv)) return 2;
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
        console_loop();
    }
    if (std::strcmp(argv[1], "--help") == 0) return run_help_tool();
    if (std::strcmp(argv[1], "--version") == 0) return run_version_tool();
    if (std::strcmp(argv[1], "perft") == 0) return run_perft_tool(argc, argv);
    if (std::strcmp(argv[1], "eval") == 0) return run_eval_tool(argc, argv);
    if (std::strcmp(argv[1], "bench") == 0) return run_bench_tool(argc, argv);
    std::fputs("usage: tolvera [--threads N] [--book FILE] [uci | perft DEPTH [FEN] | eval [FEN] | bench [DEPTH]]\n", stderr);
    return 2;
}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "eval/eval.h"
#include "interface/tools.h"
#include "position/fen.h"
#include "search/game.h"
#include "position/movegen.h"

namespace {

// False, printing nothing, for a record that setup refuses.
bool print_evaluation(const char* fen) {
    // Setup clears both tables, so every record is judged from scratch.
    if (!setup_fen(fen, FenRefusal::KeepPosition)) return false;
    tree.ply = 0;
    std::printf("Evaluacion: %d\n", evaluate(-INFINITE_SCORE, INFINITE_SCORE));
    return true;
}

}  // namespace

int run_eval_tool(int argc, char** argv) {
    init_game();
    bool refused = false;
    if (argc > 2) {
        // An unquoted record arrives as several arguments.
        std::string fen = argv[2];
        for (int i = 3; i < argc; ++i) fen.append(" ").append(argv[i]);
        if (!print_evaluation(fen.c_str())) {
            std::fprintf(stderr, "tolvera eval: illegal position: %s\n", fen.c_str());
            return 2;
        }
    } else {
        // One record per line, one answer per line: a refused record answers with an
        // error line in its place (on standard output, so that answers and records stay
        // paired), and the exit status tells that one was refused.
        char* line = nullptr;
        std::size_t capacity = 0;
        ssize_t length;
        while ((length = getline(&line, &capacity, stdin)) >= 0) {
            while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
            if (!print_evaluation(line)) {
                std::printf("Error (illegal position): %s\n", line);
                refused = true;
            }
        }
        std::free(line);
    }
    std::fflush(stdout);
    return refused ? 2 : 0;
}

#include <cstdio>
#include <cstdlib>
#include <string>

#include "eval/eval.h"
#include "interface/tools.h"
#include "position/fen.h"
#include "position/game.h"
#include "position/movegen.h"

namespace {

void print_evaluation(const char* fen) {
    setup_fen(fen);  // clears both tables, so every record is judged from scratch
    ply = 0;
    std::printf("Evaluacion: %d\n", evaluate(-INFINITE_SCORE, INFINITE_SCORE));
}

}  // namespace

int run_eval_tool(int argc, char** argv) {
    init_game();
    if (argc > 2) {
        // An unquoted record arrives as several arguments.
        std::string fen = argv[2];
        for (int i = 3; i < argc; ++i) fen.append(" ").append(argv[i]);
        print_evaluation(fen.c_str());
    } else {
        // One record per line, one answer per line: an unusable record answers with
        // the refusal and the start position it fell back to.
        char* line = nullptr;
        std::size_t capacity = 0;
        ssize_t length;
        while ((length = getline(&line, &capacity, stdin)) >= 0) {
            while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
            print_evaluation(line);
        }
        std::free(line);
    }
    std::fflush(stdout);
    return 0;
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "search/game.h"
#include "interface/test_positions.h"
#include "interface/tools.h"
#include "position/board.h"
#include "position/fen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/report.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"

namespace {

// Deep enough that late-move pruning and reductions, null-move verification and
// internal deepening all take part, short enough to finish in seconds.
constexpr int DEFAULT_BENCH_DEPTH = 8;
constexpr int MAX_BENCH_DEPTH = FULL_WIDTH_PLY_LIMIT;
constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct BenchResult {
    char move[6];
    long long nodes;
};

BenchResult bench_position(const char* fen, int depth) {
    setup_fen(fen);
    depth_limit = depth;
    time_limit = DEPTH_ONLY_TIME_LIMIT;
    // The root line and the hash move outlive a search; starting every position from
    // the same empty ones makes its count independent of what ran before it.
    for (auto& row : pv) row.fill({0, 0});
    hash_move = {0, 0};
    pondering = 0;

    const int before = game_ply;
    think();
    BenchResult r{"none", search_nodes_total()};
    if (game_ply > before) {
        const HistoryEntry& e = game_history[game_ply - 1];
        char from[3], to[3];
        std::snprintf(r.move, sizeof r.move, "%s%s", square_name(e.from, from), square_name(e.to, to));
        if (e.promotion != 0) {
            r.move[4] = protocol_piece_letters[e.promotion];
            r.move[5] = '\0';
        }
    }
    return r;
}

}  // namespace

int run_bench_tool(int argc, char** argv) {
    long depth = DEFAULT_BENCH_DEPTH;
    if (argc >= 3) {
        char* end = nullptr;
        depth = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || depth < 1 || depth > MAX_BENCH_DEPTH) {
            std::fprintf(stderr, "usage: tolvera bench [DEPTH]  (DEPTH 1 to %d, default %d)\n", MAX_BENCH_DEPTH,
                         DEFAULT_BENCH_DEPTH);
            return 2;
        }
    }

    // The keys are drawn anew by every init_game, and the table slots follow the keys;
    // drawing them once per process gives a second bench the same counts as the first.
    static bool initialised = false;
    if (!initialised) {
        init_game();
        initialised = true;
    }
    // The searches say nothing: the bench prints only its own lines.
    static const SearchReport silent;
    const SearchReport& saved_report = report();
    set_report(silent);
    const int saved_polling = input_polling;
    input_polling = 0;  // only the depth ends a bench search

    const std::int64_t start = monotonic_ms();
    long long total = 0;
    for (int i = 0; i <= TEST_POSITION_COUNT; ++i) {
        const char* fen = i == 0 ? START_FEN : test_positions[i - 1].fen;
        const BenchResult r = bench_position(fen, static_cast<int>(depth));
        total += r.nodes;
        std::printf("Position %2d: %-5s %12lld nodes\n", i, r.move, r.nodes);
    }
    const std::int64_t elapsed = monotonic_ms() - start;

    set_report(saved_report);
    input_polling = saved_polling;
    std::printf("Total time (ms) : %lld\n", static_cast<long long>(elapsed));
    std::printf("Nodes searched  : %lld\n", total);
    std::printf("Nodes/second    : %lld\n", total * 1000 / (elapsed > 0 ? elapsed : 1));
    std::fflush(stdout);
    return 0;
}

#include "harness.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "interface/console.h"
#include "interface/settings.h"
#include "position/board.h"
#include "position/game.h"
#include "position/keys.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/think.h"

namespace {

// Searches deeper than this gain the dialogue targets nothing but time.
constexpr int FUZZ_ITERATION_CAP = 3;

std::jmp_buf exit_escape;
int input_fd = -1;

[[noreturn]] void escape_exit(int) { std::longjmp(exit_escape, 1); }

// One millisecond per reading: every run sees the same times, so a finding replays.
std::int64_t fake_ms = 0;
std::int64_t counting_clock() { return ++fake_ms; }

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    // The engine's replies are not what is checked; they would only slow the run.
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    input_fd = memfd_create("fuzz-stdin", 0);
    if (input_fd < 0) fuzz_fail("memfd_create", "");
    exit_hook = escape_exit;
    clock_source = counting_clock;
    iteration_cap = FUZZ_ITERATION_CAP;
}

}  // namespace

void fresh_engine() {
    start_once();
    init_game();
    xboard_mode = 0;
    force_mode = 0;
    pondering = 0;
    fake_ms = 0;
}

void feed_stdin(const std::uint8_t* data, std::size_t size) {
    start_once();
    if (ftruncate(input_fd, 0) != 0) fuzz_fail("ftruncate", "");
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(input_fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) fuzz_fail("pwrite", "");
        done += static_cast<std::size_t>(n);
    }
    // A fresh stream over the bytes: a seek on the old one could be served from what it
    // had read ahead of the previous input. The stream keeps descriptor 0, which the
    // input polls look at.
    static const std::string path = "/proc/self/fd/" + std::to_string(input_fd);
    if (!std::freopen(path.c_str(), "r", stdin) || fileno(stdin) != STDIN_FILENO)
        fuzz_fail("freopen", "standard input is not descriptor 0");
}

bool run_until_exit(void (*body)()) {
    if (setjmp(exit_escape) != 0) {
        std::fflush(stdout);
        return true;
    }
    body();
    std::fflush(stdout);
    return false;
}

std::string position_fault(bool counters) {
    int material[2] = {0, 0}, pieces[2] = {0, 0}, pawns[2] = {0, 0};
    for (int sq = 0; sq < BOARD_CELLS; ++sq) {
        const int code = board[sq];
        if (!on_board(sq)) {
            if (code != BORDER) return "border cell " + std::to_string(sq) + " holds " + std::to_string(code);
            continue;
        }
        if (code < -KING || code > KING) return "square " + std::to_string(sq) + " holds " + std::to_string(code);
        if (code == EMPTY || code == KING || code == -KING) continue;
        const int c = code > 0 ? 0 : 1;
        const int kind = code > 0 ? code : -code;
        material[c] += material_value[kind];
        (kind == PAWN ? pawns : pieces)[c] += 1;
    }
    if (side != WHITE && side != BLACK) return "side " + std::to_string(side);
    if (!on_board(white_king) || board[white_king] != KING) return "white king square " + std::to_string(white_king);
    if (!on_board(black_king) || board[black_king] != -KING) return "black king square " + std::to_string(black_king);
    if (game_ply < 0 || game_ply > MAX_GAME_MOVES) return "game_ply " + std::to_string(game_ply);
    if (counters) {
        if (material[0] != white_material || material[1] != black_material) return "material counters";
        if (pieces[0] != white_pieces || pieces[1] != black_pieces) return "piece counters";
        if (pawns[0] != white_pawns || pawns[1] != black_pawns) return "pawn counters";
    }
    const std::uint64_t incremental = hash_key;
    compute_key();
    const std::uint64_t scratch = hash_key;
    hash_key = incremental;
    if (incremental != scratch) return "hash key differs from compute_key";
    return "";
}

void fuzz_fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz finding: %s %s\n", what, detail.c_str());
    std::abort();
}

#include "harness.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "interface/book_setting.h"
#include "interface/console.h"
#include "search/game.h"
#include "position/board.h"
#include "position/keys.h"
#include "search/clock.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "support/position_check.h"
#include "interface/settings.h"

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
    set_search_threads(1);  // an input that wants helpers asks for them itself
    // The table at its default size, whatever size the input before asked for.
    if (tt_entries != TT_ENTRIES) tt_resize_mb(TT_DEFAULT_MB);
    init_game();
    reset_level();
    xboard_mode = 0;
    force_mode = 0;
    fake_ms = 0;
    // No book from an earlier input, and the same draws from a book every run, so that
    // an input replays as it ran.
    own_book = false;
    set_book_file("");
    engine_book().seed(0);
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
    // Unbuffered as the program's standard input is (freopen drops the mode).
    std::setvbuf(stdin, nullptr, _IONBF, 0);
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

std::string position_fault() { return position_inconsistency(true); }

void check_set_up_board() {
    if (const std::string fault = position_fault(); !fault.empty()) fuzz_fail("set-up board:", fault);
    // A search evaluates the board, where counters that describe other men would send a
    // special ending off the board. No pondering, so one move is made and taken back.
    const int ponder = ponder_enabled;
    const SearchLimits running = limits;  // a set-up inside a dialogue's search keeps that search's
    ponder_enabled = 0;
    SearchLimits shallow;
    shallow.time_ms = DEPTH_ONLY_TIME_LIMIT;
    shallow.depth = FUZZ_ITERATION_CAP;
    const int before = pos.game_ply;
    think(shallow);
    if (pos.game_ply > before) take_back_move();
    ponder_enabled = ponder;
    limits = running;
    if (const std::string fault = position_fault(); !fault.empty()) fuzz_fail("search of a set-up board:", fault);
}

void fuzz_fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz finding: %s %s\n", what, detail.c_str());
    std::abort();
}

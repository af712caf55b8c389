#include "dialogue.h"

#include <cerrno>
#include <string>

#include "harness.h"
#include "interface/console.h"
#include "interface/game_record.h"
#include "interface/uci.h"
#include "search/game.h"
#include "interface/xboard.h"
#include "position/fen.h"
#include "search/threads.h"
#include "walk.h"
#include "interface/settings.h"

namespace {

void console_body() { console_loop(); }

// guardar takes its file name from the bytes: in a fuzz run nothing is written. Every
// other name counts as written, so both of its answers are reached.
bool no_file_written(const char* path, const std::string& text) {
    if (text.empty()) fuzz_fail("guardar", "an empty record to write");
    errno = ENOENT;
    return path[0] != '\0' && path[0] != '/';
}
void xboard_body() { xboard_loop(); }

// The UCI loop keeps strings and vectors on its stack when it ends the program: the
// exit is thrown through it, so that they are freed, and only then is the escape taken.
struct UciExit {
    int status;
};
[[noreturn]] void throw_exit(int status) { throw UciExit{status}; }
void uci_body() {
    void (*const escape)(int) = exit_hook;
    exit_hook = throw_exit;
    int status = 0;
    try {
        uci_loop(false);
    } catch (const UciExit& e) {
        status = e.status;
    }
    exit_hook = escape;
    escape(status);
}

}  // namespace

void run_dialogue(const std::uint8_t* data, std::size_t size, bool xboard, int threads) {
    fresh_engine();
    set_search_threads(threads);
    setup_hook = check_set_up_board;
    write_text_file = no_file_written;
    feed_stdin(data, size);
    if (xboard) xboard_mode = 1;
    const bool ended = run_until_exit(xboard ? xboard_body : console_body);
    // The console never returns on its own: the end of input ends the program.
    if (!xboard && !ended) fuzz_fail("console", "returned without ending the program");
    if (const std::string fault = position_fault(); !fault.empty()) fuzz_fail("dialogue:", fault);
    walk_tree(2);
}

void run_uci_dialogue(const std::uint8_t* data, std::size_t size) {
    fresh_engine();
    uci_reset();
    setup_hook = check_set_up_board;
    feed_stdin(data, size);
    // The loop ends the program at quit and at the end of input, never by returning.
    if (!run_until_exit(uci_body)) fuzz_fail("uci", "returned without ending the program");
    if (const std::string fault = position_fault(); !fault.empty()) fuzz_fail("uci dialogue:", fault);
    walk_tree(2);
}

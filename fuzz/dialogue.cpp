#include "dialogue.h"

#include <cerrno>
#include <string>

#include "harness.h"
#include "interface/console.h"
#include "interface/game_record.h"
#include "search/game.h"
#include "interface/xboard.h"
#include "position/fen.h"
#include "walk.h"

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

}  // namespace

void run_dialogue(const std::uint8_t* data, std::size_t size, bool xboard) {
    fresh_engine();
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

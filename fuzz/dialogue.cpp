#include "dialogue.h"

#include <string>

#include "harness.h"
#include "interface/console.h"
#include "interface/settings.h"
#include "interface/xboard.h"
#include "position/fen.h"
#include "walk.h"

namespace {

void console_body() { console_loop(); }
void xboard_body() { xboard_loop(); }

}  // namespace

void run_dialogue(const std::uint8_t* data, std::size_t size, bool xboard) {
    fresh_engine();
    setup_hook = check_set_up_board;
    feed_stdin(data, size);
    if (xboard) xboard_mode = 1;
    const bool ended = run_until_exit(xboard ? xboard_body : console_body);
    // The console never returns on its own: the end of input ends the program.
    if (!xboard && !ended) fuzz_fail("console", "returned without ending the program");
    if (const std::string fault = position_fault(); !fault.empty()) fuzz_fail("dialogue:", fault);
    walk_tree(2);
}

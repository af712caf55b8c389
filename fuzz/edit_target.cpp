// Any bytes as the edit tokens that follow the edit command: the edit ends at "." or
// at the end of input, the board it leaves has its kings where they are recorded and
// counters and a key that match it, a search of a few plies runs on it, and its moves
// are made and taken back exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness.h"
#include "interface/edit.h"
#include "walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fresh_engine();
    feed_stdin(data, size);
    if (run_until_exit(edit_position)) fuzz_fail("edit", "ended the program");
    check_set_up_board();
    walk_tree(2);
    return 0;
}

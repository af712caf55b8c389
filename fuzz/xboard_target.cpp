#include "dialogue.h"
#include "search/threads.h"

// The protocol has no command for the thread count, so the input's length chooses it:
// half the inputs play their dialogue with a helper thread beside the main one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_dialogue(data, size, true, size % 2 == 1 ? 2 : 1);
    return 0;
}

#include <cctype>
#include <string_view>

#include "dialogue.h"
#include "search/threads.h"

namespace {

// The engine takes a table of up to gigabytes; a fuzz run cannot hold one. Inputs with
// a number above this on a memory line are skipped (any number there, so no spelling
// of a large size slips through).
constexpr long FUZZ_MEMORY_CAP_MB = 64;

bool asks_for_a_big_table(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.find("memory") == std::string_view::npos) continue;
        long value = 0;
        int digits = 0;
        for (const char c : line) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                if (++digits > 6) return true;
                value = value * 10 + (c - '0');
                if (value > FUZZ_MEMORY_CAP_MB) return true;
            } else {
                value = 0;
                digits = 0;
            }
        }
    }
    return false;
}

}  // namespace

// The input's length chooses the thread count (a cores line in it changes it again):
// half the inputs play their dialogue with a helper thread beside the main one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (asks_for_a_big_table(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    run_dialogue(data, size, true, size % 2 == 1 ? 2 : 1);
    return 0;
}

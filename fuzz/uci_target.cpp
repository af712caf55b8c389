#include <cctype>
#include <cstring>
#include <string_view>

#include "dialogue.h"

namespace {

// The engine takes a table of up to gigabytes; a fuzz run cannot hold one, and clearing
// one at every ucinewgame would stall the run. Inputs with a larger number on a
// setoption line are skipped (any number there, so no Hash spelling slips through).
constexpr long FUZZ_HASH_CAP_MB = 64;

bool asks_for_a_big_table(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (line.substr(i, 9) != "setoption") continue;
        long value = 0;
        int digits = 0;
        for (const char c : line.substr(i)) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                if (++digits > 6) return true;
                value = value * 10 + (c - '0');
                if (value > FUZZ_HASH_CAP_MB) return true;
            } else {
                value = 0;
                digits = 0;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (asks_for_a_big_table({reinterpret_cast<const char*>(data), size})) return -1;
    run_uci_dialogue(data, size);
    return 0;
}

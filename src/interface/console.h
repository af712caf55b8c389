// Program start and the Spanish console.
#pragma once

#include <cstddef>

inline constexpr std::size_t CONSOLE_LINE_SIZE = 256;  // longer lines are cut; the rest is discarded

void print_side_banner();
[[noreturn]] void console_loop();

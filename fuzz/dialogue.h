// The command loops fed any bytes: runs end at quit or at the end of input, every
// search is kept shallow by the harness, and the position left must be consistent.
#pragma once

#include <cstddef>
#include <cstdint>

void run_dialogue(const std::uint8_t* data, std::size_t size, bool xboard);
void run_uci_dialogue(const std::uint8_t* data, std::size_t size);

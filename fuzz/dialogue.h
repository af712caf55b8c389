// The command loops fed any bytes: runs end at quit or at the end of input, every
// search is kept shallow by the harness, and the position left must be consistent.
#pragma once

#include <cstddef>
#include <cstdint>

// threads: the search threads of the dialogue's searches.
void run_dialogue(const std::uint8_t* data, std::size_t size, bool xboard, int threads = 1);
void run_uci_dialogue(const std::uint8_t* data, std::size_t size);

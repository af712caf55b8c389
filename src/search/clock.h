// The millisecond clock and the two non-blocking looks at standard input.
// search_start and deadline are set by the driver at the start of every search.
#pragma once

#include <cstdint>

extern std::int64_t search_start;
extern std::int64_t deadline;

std::int64_t now_ms();  // wall clock: seconds * 1000 + microseconds / 1000
int input_ready();      // xboard: descriptor 0 readable now
int key_pressed();      // console: a character waiting; it is pushed back for the next line

// Run every 8192 counted nodes; sets abort_search on a spent budget or waiting input.
void stop_test();

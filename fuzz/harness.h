// What every fuzz target shares: the engine started once, standard input fed from the
// fuzzer's bytes, the process exit turned into a return, and the position checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Starts the tables and keys on the first call; afterwards a fresh game with the
// default modes and limits, as a new process would have it.
void fresh_engine();

// Descriptor 0 and the stdin stream read these bytes from the start, then the end of input.
void feed_stdin(const std::uint8_t* data, std::size_t size);

// Runs body until it returns or the program would end (quit, the console's end of
// input). True when the program would have ended.
bool run_until_exit(void (*body)());

// Empty when the board, king squares, key and (with counters) the six material
// counters agree; else what disagrees.
std::string position_fault(bool counters);

// Fails loudly: a fuzz finding must stop the run with the reason on standard error.
[[noreturn]] void fuzz_fail(const char* what, const std::string& detail);

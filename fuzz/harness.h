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

// Empty when the board, king squares, key and the six material counters agree and no
// pawn stands on a back rank; else what disagrees.
std::string position_fault();

// Checks a board that a setup or an edit has just left, then searches it a few plies
// (the engine's move taken back again) and checks it once more; a fault stops the run.
// The dialogue targets run it after every setup and edit, through setup_hook.
void check_set_up_board();

// Fails loudly: a fuzz finding must stop the run with the reason on standard error.
[[noreturn]] void fuzz_fail(const char* what, const std::string& detail);

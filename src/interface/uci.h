// The Universal Chess Interface: after the console's UCI, or from the start with
// `tolvera uci`.
#pragma once

#include <cstddef>

// A command line longer than this (a game of some 20,000 moves) is dropped whole with
// an info line, not cut: a cut position command would set up the wrong game.
inline constexpr std::size_t UCI_LINE_CAPACITY = 1 << 17;

// Reads and answers commands until "quit" or the end of input, then ends the process
// with exit status 0. answer_uci: the "uci" that switched the console over is also the
// front end's first command, and is answered first.
[[noreturn]] void uci_loop(bool answer_uci);

// Forgets what the loop has read, its search state and the options (the table back at
// its default size), as a new process has them: for runs of the loop in one process.
void uci_reset();

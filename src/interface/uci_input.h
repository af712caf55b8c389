// Where the UCI loop's characters come from: standard input in the native program; in
// the browser, the lines that the page posts to the engine's worker (web_input.cpp).
#pragma once

int uci_input_char();    // the next character, waiting for it; EOF at the end of input
bool uci_input_ready();  // a character can be read now without waiting

#include "interface/uci_input.h"

#ifndef __EMSCRIPTEN__
#include <cstdio>

#include "search/clock.h"

int uci_input_char() { return std::getc(stdin); }
bool uci_input_ready() { return input_ready() != 0; }
#endif

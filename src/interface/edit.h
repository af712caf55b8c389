// Placing pieces one by one: console EDIT and xboard edit.
#pragma once

inline constexpr int EDIT_TOKEN_SIZE = 64;  // longer tokens are read in pieces; only three characters count

// Reads tokens from standard input up to ".", then sets up the edited position with
// white to move and no castling.
void edit_position();

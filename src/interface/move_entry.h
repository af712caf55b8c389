// Moves typed at the console or sent by a front end, in coordinate notation.
#pragma once

// Square of a file letter A..H and a rank digit 1..8 (upper case), else 0.
int parse_square(const char* text);

// Whether a move refused for leaving the mover's king attacked says so: the console
// names the king and its square; a protocol has its own refusal line and no place for it.
enum class CheckNotice { Printed, Silent };

// Upper-cases text in place and makes the move if the side to move has it and it
// leaves the mover's king safe: 1 made, 0 refused with the position unchanged.
int enter_move(char* text, CheckNotice notice = CheckNotice::Printed);

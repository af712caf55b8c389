// Program start and the Spanish console.
#pragma once

#include <cstddef>

inline constexpr std::size_t CONSOLE_LINE_SIZE = 256;  // longer lines are cut; the rest is discarded
inline constexpr std::size_t LEVEL_LINE_SIZE = 64;     // the N command's answers, cut the same way

// Prints the prompt, reads one line without its line end and upper-cases it; at the
// end of standard input the program ends as Q does. Returns buf.
char* read_command_line(const char* prompt, char* buf, std::size_t size);
// The same without the upper-casing; false when the line was longer than buf and cut.
bool read_typed_line(const char* prompt, char* buf, std::size_t size);
void upper_case(char* text);  // a to z become A to Z in place

void set_level();          // N: seconds per move, or 13 and a depth
void list_moves();         // LM: the current ply's move list as last generated
void print_help();         // HELP / AYUDA
void flip_side();          // C, xboard white/black: the other side to move, key kept in step
void take_back_move();     // R, xboard undo/remove: the last game move back, whoever is to move now
[[noreturn]] void quit_program();  // both tables released, exit status 1
// Null in the program: quit_program ends the process. A fuzz target that runs the
// command loops in-process sets it to an escape that never returns to the caller.
extern void (*exit_hook)(int status);
[[noreturn]] void console_loop();

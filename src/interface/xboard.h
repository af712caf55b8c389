// The xboard protocol, version 2, after the console's XBOARD.
#pragma once

inline constexpr int XBOARD_LINE_SIZE = 256;  // longer lines arrive in pieces, each handled as a line

// The time-control fields one run of the loop keeps.
struct TimeControl {
    int moves_per_control = 0;  // 0: the whole game is one control
    int increment_ms = 0;
    int opponent_ms = 0;        // latest otim
    int control_passed = 0;     // 1 after the last move before the control
};

// The budget of one search from our clock in centiseconds; may set control_passed.
// Reads game_ply and side.
int time_budget(TimeControl& tc, int centiseconds);

// Reads and answers commands until the end of standard input; "quit" ends the process.
void xboard_loop();

#include "interface/settings.h"

int xboard_mode = 0;
int force_mode = 0;
int time_limit = DEFAULT_TIME_LIMIT;
int depth_limit = DEFAULT_DEPTH_LIMIT;
int test_mode = 0;
int ponder_enabled = 0;
int post_thinking = 1;  // on from the start, and kept across new games as front ends expect

void reset_level() {
    time_limit = DEFAULT_TIME_LIMIT;
    depth_limit = DEFAULT_DEPTH_LIMIT;
    test_mode = 0;
    ponder_enabled = 0;
}

SearchLimits level_limits() {
    SearchLimits l;
    l.time_ms = time_limit;
    l.depth = depth_limit;
    l.ponder_after = ponder_enabled != 0;
    return l;
}

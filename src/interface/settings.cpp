#include "interface/settings.h"

int xboard_mode = 0;
int force_mode = 0;
int time_limit = DEFAULT_TIME_LIMIT;
int depth_limit = DEFAULT_DEPTH_LIMIT;
int test_mode = 0;
int ponder_enabled = 0;
int post_thinking = 1;  // on from the start, and kept across new games as front ends expect

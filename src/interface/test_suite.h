// The console's TEST: the engine thinks over every built-in test position in turn.
#pragma once

inline constexpr int TEST_TIME_LIMIT = 50000;  // ms a position

void run_test_suite();

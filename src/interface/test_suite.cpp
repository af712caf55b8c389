#include "interface/test_suite.h"

#include <cstdio>

#include "interface/console.h"
#include "search/report.h"
#include "search/game.h"
#include "interface/test_positions.h"
#include "position/fen.h"
#include "search/think.h"
#include "interface/settings.h"

void run_test_suite() {
    time_limit = TEST_TIME_LIMIT;
    depth_limit = DEFAULT_DEPTH_LIMIT;
    test_mode = 1;
    for (const TestPosition& position : test_positions) {
        std::fputs(position.title, stdout);
        setup_fen(position.fen);
        print_side_banner();
        think(level_limits());
    }
}

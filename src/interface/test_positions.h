// The built-in suite: 30 positions with a Spanish title naming the source and the
// expected move. The bench command searches the same positions.
#pragma once

#include <array>

struct TestPosition {
    const char* title;  // printed as it stands, line ends included
    const char* fen;    // passed to setup_fen unchanged, trailing blanks included
};

inline constexpr int TEST_POSITION_COUNT = 30;
extern const std::array<TestPosition, TEST_POSITION_COUNT> test_positions;

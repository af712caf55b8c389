// Leaf counts of the legal move tree, for testing the generator and make/take back.
#pragma once

#include <cstdint>

std::uint64_t perft(int depth);

// Prints "e2e4: 20" per root move, a blank line and "Nodes searched: N"; returns N.
std::uint64_t perft_divide(int depth);

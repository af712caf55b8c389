#include "search/strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

StrengthLevel strength;

namespace {

// The rule at the levels it was calibrated at, in matches against an opponent whose
// scale the UCI options use (see the README): the node limit and the margin there.
// Between two of them a level interpolates, the node limit geometrically and the margin
// linearly; beyond the first or last it follows the nearest segment's line, so levels
// below the calibrated ones extrapolate the same rule.
struct Anchor {
    int elo;
    double nodes;
    int margin;
};
constexpr Anchor ANCHORS[] = {
    {1400, 10000, 85},
    {1600, 27000, 38},
    {1800, 300000, 10},
};
// However low the level, the search keeps this many nodes: fewer hardly reach the end of
// the first iteration, which always runs, so they would weaken nothing further.
constexpr double MIN_NODES = 200;

// Drawn from a seed the system gives, so that games differ from run to run, as the
// book's choice is; a test's seed makes the draws repeatable.
std::mt19937_64 random_source{std::random_device{}()};

}  // namespace

StrengthRule strength_rule(const StrengthLevel& level) {
    const int elo = std::clamp(level.elo, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
    if (!level.limited || elo >= STRENGTH_MAX_ELO) return {};
    std::size_t k = 1;  // the segment from ANCHORS[k - 1] to ANCHORS[k]
    while (k + 1 < std::size(ANCHORS) && elo > ANCHORS[k].elo) ++k;
    const Anchor& lo = ANCHORS[k - 1];
    const Anchor& hi = ANCHORS[k];
    const double t = static_cast<double>(elo - lo.elo) / (hi.elo - lo.elo);
    const double nodes = lo.nodes * std::pow(hi.nodes / lo.nodes, t);
    const double margin = lo.margin + t * (hi.margin - lo.margin);
    StrengthRule rule;
    rule.nodes = static_cast<std::int64_t>(std::max(MIN_NODES, nodes));
    rule.margin = std::max(0, static_cast<int>(std::lround(margin)));
    return rule;
}

SearchLimits limit_strength(SearchLimits given, const StrengthLevel& level) {
    const StrengthRule rule = strength_rule(level);
    if (rule.nodes > 0 && (given.node_limit == 0 || rule.nodes < given.node_limit)) given.node_limit = rule.nodes;
    if (rule.margin > 0) {
        given.multipv = std::max(given.multipv, STRENGTH_LINES);
        given.choice_margin = rule.margin;
    }
    return given;
}

int choose_near_line(const SearchLine* lines, int count, int margin) {
    if (margin <= 0) return 0;
    int chosen = 0;
    long long best_total = 0;
    for (int k = 0; k < count; ++k) {
        const long long behind = static_cast<long long>(lines[0].score) - lines[k].score;
        if (behind >= margin) continue;
        const long long total = -behind + static_cast<long long>(random_source() % static_cast<std::uint64_t>(margin));
        if (k == 0 || total > best_total) {
            chosen = k;
            best_total = total;
        }
    }
    return chosen;
}

void seed_strength_random(std::uint64_t seed) { random_source.seed(seed); }

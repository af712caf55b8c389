// Strength levels: the rule that turns an Elo into search limits and a choice among
// near lines, and the levels as the UCI options and the console's word set them, seen
// over pipes in the searches they start.
#include <gtest/gtest.h>
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "position/fen.h"
#include "position/move_finder.h"
#include "search/strength.h"
#include "support/engine_process.h"
#include "support/position_check.h"
#include "support/uci_session.h"
#include "support/xboard_session.h"

namespace {

constexpr long long NODE_SLACK = 2 * 256;  // a node-limited search stops within this of its limit

StrengthLevel at(int elo) { return {true, elo}; }

TEST(StrengthRule, WeakerLevelsSearchLessAndChooseMoreWidely) {
    EXPECT_EQ(strength_rule({false, 1000}).nodes, 0);  // not limited: the engine's own search
    EXPECT_EQ(strength_rule({false, 1000}).margin, 0);
    EXPECT_EQ(strength_rule(at(STRENGTH_MAX_ELO)).nodes, 0);  // the top is full strength
    EXPECT_EQ(strength_rule(at(STRENGTH_MAX_ELO)).margin, 0);
    StrengthRule above = strength_rule(at(STRENGTH_MAX_ELO - 1));
    EXPECT_GT(above.nodes, 0);
    for (int elo = STRENGTH_MAX_ELO - 100; elo >= STRENGTH_MIN_ELO; elo -= 100) {
        const StrengthRule r = strength_rule(at(elo));
        EXPECT_GT(r.nodes, 0) << elo;
        EXPECT_LE(r.nodes, above.nodes) << elo;
        EXPECT_GE(r.margin, above.margin) << elo;
        above = r;
    }
    EXPECT_LT(strength_rule(at(STRENGTH_MIN_ELO)).nodes, strength_rule(at(STRENGTH_MAX_ELO - 100)).nodes);
    // Levels outside the range play as its ends.
    EXPECT_EQ(strength_rule(at(STRENGTH_MIN_ELO - 500)).nodes, strength_rule(at(STRENGTH_MIN_ELO)).nodes);
    EXPECT_EQ(strength_rule(at(STRENGTH_MIN_ELO - 500)).margin, strength_rule(at(STRENGTH_MIN_ELO)).margin);
    EXPECT_EQ(strength_rule(at(STRENGTH_MAX_ELO + 500)).nodes, 0);
}

TEST(StrengthRule, LimitsKeepTheClockAndTheTighterNodeLimit) {
    SearchLimits given;
    given.time_ms = 1234;
    given.depth = 9;
    given.multipv = 2;
    given.fixed_time = true;
    const auto same = [](const SearchLimits& a, const SearchLimits& b) {
        return a.time_ms == b.time_ms && a.depth == b.depth && a.node_limit == b.node_limit && a.multipv == b.multipv &&
               a.choice_margin == b.choice_margin && a.fixed_time == b.fixed_time && a.pondering == b.pondering;
    };
    EXPECT_TRUE(same(limit_strength(given, {false, 1000}), given));
    EXPECT_TRUE(same(limit_strength(given, at(STRENGTH_MAX_ELO)), given));

    const StrengthRule rule = strength_rule(at(1000));
    const SearchLimits weak = limit_strength(given, at(1000));
    EXPECT_EQ(weak.time_ms, 1234);
    EXPECT_EQ(weak.depth, 9);
    EXPECT_TRUE(weak.fixed_time);
    EXPECT_EQ(weak.node_limit, rule.nodes);
    EXPECT_EQ(weak.multipv, STRENGTH_LINES);
    EXPECT_EQ(weak.choice_margin, rule.margin);
    given.node_limit = rule.nodes / 2;  // a front end's own, tighter limit stands
    given.multipv = STRENGTH_LINES + 3;
    EXPECT_EQ(limit_strength(given, at(1000)).node_limit, rule.nodes / 2);
    EXPECT_EQ(limit_strength(given, at(1000)).multipv, STRENGTH_LINES + 3);
}

TEST(StrengthChoice, OnlyLinesWithinTheMarginAreDrawnAndASeedRepeatsTheDraws) {
    std::vector<SearchLine> lines(4);
    const int scores[] = {50, 40, 10, -100};
    for (int k = 0; k < 4; ++k) lines[k].score = scores[k];
    const auto draws = [&](int margin, std::uint64_t seed) {
        seed_strength_random(seed);
        std::vector<int> picked;
        for (int i = 0; i < 400; ++i) picked.push_back(choose_near_line(lines.data(), 4, margin));
        return picked;
    };
    const struct {
        int margin;
        std::set<int> drawn;  // the lines that are drawn, and every one of them is
    } cases[] = {
        {0, {0}},
        {1, {0}},
        {30, {0, 1}},
        {100, {0, 1, 2}},
        {1000, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        const std::vector<int> picked = draws(c.margin, 7);
        EXPECT_EQ(std::set<int>(picked.begin(), picked.end()), c.drawn) << "margin " << c.margin;
        EXPECT_EQ(draws(c.margin, 7), picked) << "margin " << c.margin;
    }
    EXPECT_NE(draws(1000, 7), draws(1000, 8));
    // Nearer lines are drawn more often than those further behind.
    const std::vector<int> picked = draws(1000, 9);
    EXPECT_GT(std::count(picked.begin(), picked.end(), 0), std::count(picked.begin(), picked.end(), 3));
}

// ---- Over pipes ---------------------------------------------------------------------

struct Info {
    int depth, multipv, score;
    long long nodes;
    std::string first;  // the line's first move
};
std::vector<Info> infos_of(const std::string& out) {
    static const std::regex info("info depth (\\d+) (?:multipv (\\d+) )?score cp (-?\\d+) nodes (\\d+) [^\n]* pv ([a-h1-8qrbn]+)");
    std::vector<Info> found;
    for (std::sregex_iterator it(out.begin(), out.end(), info), end; it != end; ++it)
        found.push_back({std::stoi((*it)[1]), (*it)[2].matched ? std::stoi((*it)[2]) : 0, std::stoi((*it)[3]),
                         std::stoll((*it)[4]), (*it)[5]});
    return found;
}
std::string bestmove_of(const std::string& out) {
    static const std::regex bestmove("bestmove (\\S+)");
    std::smatch m;
    return std::regex_search(out, m, bestmove) ? m[1].str() : "<none>";
}
std::vector<std::string> legal_in(const char* fen) {
    setup(fen);
    std::vector<std::string> names;
    for (const Move& m : legal_moves()) {
        char from[3], to[3];
        std::string name = std::string(square_name(m.from, from)) + square_name(m.to, to);
        if (m.promotion != 0) name += "nbrq"[m.promotion - KNIGHT];
        names.push_back(name);
    }
    return names;
}
// The node counts and lines of a search, without its times: what must repeat exactly.
std::string counts_of(const std::string& out) {
    std::string text;
    for (const Info& i : infos_of(out))
        text += std::to_string(i.depth) + " " + std::to_string(i.nodes) + " " + i.first + "\n";
    return text + bestmove_of(out);
}

const char* const POSITIONS[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "8/5pk1/6p1/3R4/7P/6P1/r4PK1/8 b - - 3 41",
    "2kr3r/ppp2ppp/2n5/2b1p3/4P1q1/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 10",
};

TEST(StrengthUci, ALimitedSearchPlaysANearLegalMoveWithinItsNodes) {
    for (const int elo : {STRENGTH_MIN_ELO, 1400, 1800}) {
        const StrengthRule rule = strength_rule(at(elo));
        UciSession u;
        u.say("setoption name UCI_LimitStrength value true");
        u.say("setoption name UCI_Elo value " + std::to_string(elo));
        for (const char* fen : POSITIONS) {
            u.say(std::string("position fen ") + fen);
            const std::string out = u.search("go wtime 60000 btime 60000 winc 1000 binc 1000");
            const std::string label = std::to_string(elo) + " " + fen + "\n" + out;
            const std::vector<Info> lines = infos_of(out);
            ASSERT_GE(lines.size(), static_cast<std::size_t>(STRENGTH_LINES)) << label;
            // The last set: STRENGTH_LINES lines of one depth, best first.
            const std::vector<Info> set(lines.end() - STRENGTH_LINES, lines.end());
            EXPECT_EQ(set.front().multipv, 1) << label;
            EXPECT_LE(set.back().nodes, rule.nodes + NODE_SLACK) << label;
            EXPECT_GE(set.back().nodes, rule.nodes) << label;  // a minute on the clock: the nodes end it
            const std::string move = bestmove_of(out);
            const std::vector<std::string> legal = legal_in(fen);
            EXPECT_NE(std::find(legal.begin(), legal.end(), move), legal.end()) << label;
            const auto line = std::find_if(set.begin(), set.end(), [&](const Info& i) { return i.first == move; });
            ASSERT_NE(line, set.end()) << "the move is one of the set: " << label;
            EXPECT_LT(set.front().score - line->score, rule.margin) << label;
        }
    }
}

TEST(StrengthUci, TheOptionsAreListedAndTheEloIsClamped) {
    UciSession u;
    u.engine.send("uci");
    const std::string listing = u.engine.read_until("uciok\n");
    EXPECT_NE(listing.find("option name UCI_LimitStrength type check default false\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("option name UCI_Elo type spin default " + std::to_string(STRENGTH_MAX_ELO) + " min " +
                           std::to_string(STRENGTH_MIN_ELO) + " max " + std::to_string(STRENGTH_MAX_ELO) + "\n"),
              std::string::npos)
        << listing;
    u.say("setoption name UCI_LimitStrength value true");
    u.say(std::string("position fen ") + POSITIONS[1]);
    const long long bottom = strength_rule(at(STRENGTH_MIN_ELO)).nodes;
    for (const char* value : {"-5", "100", "-99999999999999999999"}) {
        u.say(std::string("setoption name UCI_Elo value ") + value);
        const std::vector<Info> lines = infos_of(u.search("go wtime 60000 btime 60000"));
        ASSERT_FALSE(lines.empty()) << value;
        EXPECT_GE(lines.back().nodes, bottom) << value;
        EXPECT_LE(lines.back().nodes, bottom + NODE_SLACK) << value;
    }
}

// With the limit off, or at the top of the range, a search is exactly the engine's own.
// Each engine is fresh: any earlier search leaves its line behind for the next one's move
// ordering, and a set of several lines leaves another line than one search does.
TEST(StrengthUci, FullStrengthSearchesAsWithoutTheOptions) {
    const auto search = [](const std::vector<std::string>& options) {
        UciSession u;
        for (const std::string& o : options) u.say("setoption name " + o);
        u.say(std::string("position fen ") + POSITIONS[1]);
        return counts_of(u.search("go depth 7"));
    };
    const std::string own = search({});
    ASSERT_NE(own.find("\n7 "), std::string::npos) << own;
    EXPECT_EQ(search({"UCI_LimitStrength value true", "UCI_Elo value 99999"}), own);
    EXPECT_EQ(search({"UCI_LimitStrength value true", "UCI_Elo value 1000", "UCI_LimitStrength value false"}), own);
    EXPECT_NE(search({"UCI_LimitStrength value true", "UCI_Elo value 1000"}), own);  // fewer nodes, four lines
}

// ---- The console's word ---------------------------------------------------------------

const std::string PROMPT = "Su jugada: ";

std::string say(EngineProcess& e, const std::string& line) {
    e.send(line);
    std::string out = e.read_until(PROMPT, 60000);
    if (e.found()) out.resize(out.size() - PROMPT.size());
    return out;
}

TEST(StrengthConsole, FuerzaSetsAndTellsTheLevel) {
    EngineProcess e;
    e.read_until(PROMPT);
    const std::string full = "Fuerza: toda, sin limite\n";
    const std::string refused = "Fuerza: escriba un numero de " + std::to_string(STRENGTH_MIN_ELO) + " a " +
                                std::to_string(STRENGTH_MAX_ELO) + ", o max\n";
    const struct {
        std::string line, reply;
    } cases[] = {
        {"fuerza", full},
        {"fuerza 1400", "Fuerza: 1400 Elo\n"},
        {"FUERZA", "Fuerza: 1400 Elo\n"},
        {"fuerza 50", "Fuerza: " + std::to_string(STRENGTH_MIN_ELO) + " Elo\n"},
        {"Fuerza 123456789012345", "Fuerza: " + std::to_string(STRENGTH_MAX_ELO) + " Elo\n"},
        {"fuerza diez", refused},
        {"fuerza 12x", refused},
        {"fuerza max", full},
        {"fuerza 1200 ", "Fuerza: 1200 Elo\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(say(e, c.line), c.reply) << c.line;
}

TEST(StrengthConsole, TheEnginesMoveAtALevelSearchesWithinItsNodes) {
    EngineProcess e;
    e.read_until(PROMPT);
    ASSERT_EQ(say(e, "fuerza 1000"), "Fuerza: 1000 Elo\n");
    const std::string out = say(e, "e2e4");
    static const std::regex total("total nodos = (\\d+)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, total)) << out;
    const long long limit = strength_rule(at(1000)).nodes;
    EXPECT_GE(std::stoll(m[1]), limit) << out;
    EXPECT_LE(std::stoll(m[1]), limit + NODE_SLACK) << out;
    EXPECT_NE(out.find("Mi jugada: "), std::string::npos) << out;
}

}  // namespace

namespace {

// The same options come to xboard as option features, set with "option NAME=VALUE":
// with a budget of ten minutes a move, only the level's node limit can bring the
// move within a minute.
TEST(StrengthXboard, TheOptionFeaturesSetTheLevel) {
    XboardSession x;
    EXPECT_NE(x.start.find("feature option=\"UCI_Elo -spin 1900 800 1900\"\n"), std::string::npos) << x.start;
    EXPECT_EQ(x.say("option UCI_LimitStrength=1"), "");
    EXPECT_EQ(x.say("option UCI_Elo=1000"), "");
    x.say("st 600");
    x.engine.send("go");
    std::string out = x.engine.read_until("move ", 60000);
    ASSERT_TRUE(x.engine.found()) << "no move within a minute at level 1000: " << out;
    out += x.engine.read_until("\n");
    EXPECT_TRUE(std::regex_search(out, std::regex("move [a-h][1-8][a-h][1-8]"))) << out;
}

}  // namespace

// Analysis under xboard, and the commands a front end sends around it (hint, memory,
// cores, nps), over pipes: each command written once the engine has answered the one
// before, a ping as the barrier.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/xboard_session.h"

namespace {

// depth, score, centiseconds, nodes, then the line of coordinate moves.
const std::regex THINKING(R"((?:^|\n)(\d+) (-?\d+) (\d+) (\d+)    ((?:[a-h][1-8]-[a-h][1-8][qrbn]? )+)(?=\n))");

struct ThinkingLine {
    int depth;
    long long nodes;
    std::vector<std::string> moves;  // "e2e4", as the protocol's moves are written
};

std::vector<ThinkingLine> thinking_lines(const std::string& out) {
    std::vector<ThinkingLine> lines;
    for (std::sregex_iterator it(out.begin(), out.end(), THINKING), end; it != end; ++it) {
        ThinkingLine l{std::stoi((*it)[1]), std::stoll((*it)[4]), {}};
        const std::string text = (*it)[5];
        static const std::regex move(R"(([a-h][1-8])-([a-h][1-8][qrbn]?) )");
        for (std::sregex_iterator m(text.begin(), text.end(), move); m != end; ++m)
            l.moves.push_back((*m)[1].str() + (*m)[2].str());
        lines.push_back(l);
    }
    return lines;
}

struct Status {
    long long centis = -1, nodes = -1;
    int depth = -1, left = -1, total = -1;
};

// The status line that "." asks for, from an engine that is analysing; what came before
// it is added to seen.
Status status(XboardSession& x, std::string* seen = nullptr) {
    x.engine.send(".");
    const std::string before = x.engine.read_until("stat01: ");
    if (seen) *seen += before;
    const std::string rest = x.engine.read_until("\n");
    Status s;
    std::smatch m;
    static const std::regex fields(R"(^(\d+) (\d+) (\d+) (\d+) (\d+)\n$)");
    EXPECT_TRUE(std::regex_match(rest, m, fields)) << "stat01: " << rest;
    if (m.empty()) return s;
    return {std::stoll(m[1]), std::stoll(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
}

// The move a hint names ("" when it prints none), and what came before it.
std::string hint(XboardSession& x, std::string* before = nullptr) {
    const std::string out = x.say("hint");
    static const std::regex line(R"((^|\n)Hint: ([a-h][1-8][a-h][1-8][qrbn]?)\n$)");
    std::smatch m;
    if (before) *before = out;
    if (!std::regex_search(out, m, line)) {
        EXPECT_EQ(out.find("Hint"), std::string::npos) << out;
        return "";
    }
    return m[2];
}

// Whether the engine is searching, told by the processor time it uses: a searching one
// soon uses a good part of a second (however many tests share the machine), an idle
// one none to speak of in a third of a second.
bool searching(const EngineProcess& engine) {
    const long long before = engine.cpu_time_ms();
    for (int waited = 0; waited < 5000; waited += 50) {
        usleep(50000);
        if (engine.cpu_time_ms() - before >= 200) return true;
    }
    return false;
}
bool idle(const EngineProcess& engine) {
    const long long before = engine.cpu_time_ms();
    usleep(300000);
    return engine.cpu_time_ms() - before < 60;
}

TEST(XboardAnalysis, ShowsEveryIterationAndAnswersStatusPingAndHintWhileItRuns) {
    XboardSession x;
    // nopost silences a game's thinking, not an analysis, which shows nothing else.
    for (const char* line : {"new", "force", "nopost"}) EXPECT_EQ(x.say(line), "");
    x.engine.send("analyze");
    std::string out = x.engine.read_until("\n6 ");
    ASSERT_TRUE(x.engine.found()) << out;
    EXPECT_EQ(out.rfind("1 ", 0), 0u) << "the first iteration's line first: " << out;
    usleep(300000);

    std::string shown = out;  // every line since the analysis began
    const Status first = status(x, &shown);
    EXPECT_EQ(first.total, 20);
    EXPECT_GE(first.depth, 6);
    EXPECT_GE(first.left, 0);
    EXPECT_LE(first.left, 20);
    EXPECT_GT(first.centis, 0);
    EXPECT_GT(first.nodes, 0);

    // A ping is answered and the analysis goes on; so does a second "analyze".
    out = x.barrier();
    shown += out;
    EXPECT_EQ(out.find("<no pong>"), std::string::npos);
    EXPECT_EQ(out.find("move "), std::string::npos) << out;
    x.engine.send("analyze");
    usleep(100000);  // lines that arrive together are all answered at one look at the input
    const Status second = status(x, &shown);
    EXPECT_GE(second.centis, first.centis) << "the same analysis, not a new one";
    EXPECT_GT(second.nodes, first.nodes);
    EXPECT_TRUE(searching(x.engine)) << "still searching";

    // The hint is the best move so far: the one the last thinking line begins with.
    std::string before;
    const std::string suggested = hint(x, &before);
    shown += before;
    const auto lines = thinking_lines(shown);
    ASSERT_FALSE(lines.empty()) << shown;
    EXPECT_EQ(suggested, lines.back().moves.front()) << shown;

    // exit ends it: no more search, and "." is no longer answered.
    EXPECT_EQ(x.say("exit").find("move "), std::string::npos);
    EXPECT_TRUE(idle(x.engine));
    EXPECT_EQ(x.say("."), "");
    EXPECT_EQ(x.say("exit"), "");
}

// Every command that changes the position restarts the analysis on the new one; a
// position analysed to its end (a mate found) waits, its status frozen.
TEST(XboardAnalysis, FollowsMovesUndoRemoveSetboardEditAndNew) {
    XboardSession x;
    for (const char* line : {"new", "force", "post"}) EXPECT_EQ(x.say(line), "");
    x.engine.send("analyze");
    x.engine.read_until("\n3 ");
    struct Step {
        std::vector<std::string> lines;
        int legal_moves;          // what the status counts in the position analysed
        const char* hint_ranks;   // the ranks the best move may start from: the side to move's
    };
    const Step steps[] = {
        {{"e2e4"}, 20, "78"},
        {{"undo"}, 20, "12"},
        {{"e2e4", "e7e5"}, 29, "12"},
        {{"remove"}, 20, "12"},
        {{"edit", "# Ke1 Qd1 c Ke8 ."}, 21, "1"},
        {{"new"}, 20, "12"},
        {{"black"}, 20, "78"},
        {{"white"}, 20, "12"},
    };
    for (const Step& step : steps) {
        const std::string label = step.lines.front();
        // Written together: each line stops the analysis, and the next stops the next
        // one; edit reads the lines after it as its own.
        for (const std::string& line : step.lines) x.engine.send(line);
        const std::string out = x.barrier();
        EXPECT_EQ(out.find("move "), std::string::npos) << label << ": nothing is played\n" << out;
        EXPECT_EQ(out.find("Error"), std::string::npos) << label << out;
        EXPECT_EQ(status(x).total, step.legal_moves) << label;
        const std::string best = hint(x);
        ASSERT_EQ(best.size(), 4u) << label;
        EXPECT_NE(std::string(step.hint_ranks).find(best[1]), std::string::npos) << label << ": " << best;
    }

    // An illegal move is refused and the analysis of the position goes on.
    EXPECT_EQ(x.say("e2e5").find("Illegal move: e2e5\n"), 0u);
    EXPECT_TRUE(searching(x.engine));

    // Mate in one: found at the first iteration, after which there is nothing to search.
    const std::string mate = x.say("setboard 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1");
    EXPECT_NE(mate.find("1 100001 "), std::string::npos) << mate;
    EXPECT_TRUE(idle(x.engine)) << "an analysis that ended waits";
    const Status ended = status(x);
    EXPECT_EQ(ended.total, 20);
    EXPECT_EQ(ended.left, 0);
    EXPECT_EQ(ended.depth, 1);
    const Status again = status(x);
    EXPECT_EQ(again.nodes, ended.nodes);
    EXPECT_EQ(again.centis, ended.centis);
    EXPECT_EQ(hint(x), "a1a8");
    // A move and its take-back each bring a new analysis.
    EXPECT_EQ(x.say("a1a2").find("Illegal"), std::string::npos);
    EXPECT_TRUE(searching(x.engine));
    EXPECT_EQ(status(x).total, 8);
    EXPECT_NE(x.say("undo").find("1 100001 "), std::string::npos);
    EXPECT_EQ(hint(x), "a1a8");

    // Told to play, the engine leaves the analysis and moves.
    EXPECT_EQ(x.until_move("go"), "move a1a8  \n");
    EXPECT_EQ(x.say(".").find("stat01"), std::string::npos);
}

// quit ends the process in the middle of an analysis, as the end of input does (which
// hands back to the console, which ends on the same end of input).
TEST(XboardAnalysis, QuitAndEndOfInputEndAnAnalysis) {
    for (const bool quit : {true, false}) {
        XboardSession x;
        x.engine.send("analyze");
        x.engine.read_until("\n5 ");
        if (quit) x.engine.send("quit");
        else x.engine.close_stdin();
        EXPECT_EQ(x.engine.wait_exit(10000), 1) << (quit ? "quit" : "end of input");
    }
}

TEST(XboardAnalysis, AnalyzeDuringTheEnginesOwnSearchIsIgnored) {
    XboardSession x;
    for (const char* line : {"new", "force"}) EXPECT_EQ(x.say(line), "");
    x.engine.send("go");  // the default 40 s budget: only a line ends the search early
    x.engine.read_until("\n");
    x.engine.send("analyze");
    const std::string during = x.engine.read_until("move ", 700);
    EXPECT_FALSE(x.engine.found()) << "the search goes on: " << during;
    x.engine.send("?");
    const std::string out = x.engine.read_until("  \n", 20000);
    EXPECT_TRUE(x.engine.found()) << out;
    EXPECT_EQ(x.say("."), "") << "no analysis began";
    EXPECT_TRUE(idle(x.engine));
}

// After one of our moves the hint is the reply its search expected, the second move of
// its last line; once the position changes it is gone.
TEST(XboardAnalysis, HintIsTheExpectedReplyUntilThePositionChanges) {
    XboardSession x;
    EXPECT_EQ(hint(x), "") << "nothing searched yet";
    for (const char* line : {"new", "sd 6"}) EXPECT_EQ(x.say(line), "");
    const std::string out = x.until_move("e2e4");
    const auto lines = thinking_lines(out);
    ASSERT_FALSE(lines.empty()) << out;
    const std::vector<std::string>& last = lines.back().moves;
    ASSERT_EQ(out.substr(out.rfind("move ") + 5, 4), last.front()) << "the last line is the move's" << out;
    ASSERT_GE(last.size(), 2u) << out;
    EXPECT_EQ(hint(x), last[1]);
    EXPECT_EQ(hint(x), last[1]) << "asked again";
    EXPECT_EQ(x.say("force"), "");
    EXPECT_EQ(x.say(last[1] == "d2d4" ? "g1f3" : "d2d4"), "");
    EXPECT_EQ(hint(x), "") << "the position changed";
    EXPECT_EQ(x.say("undo"), "");
    EXPECT_EQ(hint(x), "") << "and what was expected is not brought back";
}

// The table is in memory once memory has been answered (the pong after it), so its
// size shows in what the process holds; sizes out of range are held at the limits
// that UCI's Hash has.
TEST(XboardAnalysis, MemorySizesTheTableWithinTheHashLimits) {
    XboardSession x;
    EXPECT_EQ(x.say("memory 256"), "");
    EXPECT_GE(x.engine.resident_mb(), 256);
    EXPECT_EQ(x.say("memory 0"), "") << "held at 1 MB";
    EXPECT_LT(x.engine.resident_mb(), 200);
    EXPECT_EQ(x.say("memory x"), "") << "no number: nothing changes";
    EXPECT_EQ(x.say("sd 4"), "");
    EXPECT_NE(x.until_move("e2e4").find("move "), std::string::npos) << "the small table searches";

    // Held at the largest size, whose memory this machine may not have free: the
    // table is taken, or refused by that size and kept.
    const std::string largest = sizeof(void*) == 4 ? "1024" : "8192";
    const std::string huge = x.say("memory 100000", 60000);
    if (huge.empty()) EXPECT_GE(x.engine.resident_mb(), std::stoll(largest));
    else EXPECT_EQ(huge, "tellusererror Not enough memory for a table of " + largest + " MB; the table stays as it was\n");
    EXPECT_EQ(x.say("memory 16"), "");
    EXPECT_LT(x.engine.resident_mb(), 200);
}

// The threads of a search are the process's threads while it runs: the loop's own and
// one helper for each further core.
TEST(XboardAnalysis, CoresSetsTheSearchThreadsWithinTheHardwares) {
    const int hardware = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 64);
    XboardSession x;
    EXPECT_EQ(x.say("force"), "");
    const struct {
        const char* line;
        int threads;
    } cases[] = {
        {"cores 2", std::min(2, hardware)},
        {"cores 999", hardware},
        {"cores 0", 1},
        {"cores -3", 1},
        {"cores x", 1},  // no number: nothing changes
        {"cores 3", std::min(3, hardware)},
    };
    x.engine.send("analyze");
    x.engine.read_until("\n3 ");
    for (const auto& c : cases) {
        const std::string out = x.say(c.line);  // the analysis begins again with them
        EXPECT_EQ(out.find("Error"), std::string::npos) << c.line << out;
        EXPECT_EQ(x.engine.thread_count(), c.threads) << c.line;
    }
    EXPECT_EQ(x.say("exit").find("Error"), std::string::npos);
    EXPECT_EQ(x.engine.thread_count(), 1) << "no search, no helper";
}

// nps counts the budget in nodes: a second of it is that many nodes. A client asks for
// a node limit as "nps 1" with st of that many seconds. No thinking line may report
// more. Without a rate a second on the clock reaches thinking lines of thousands of
// nodes, which a rate taken from 0, a negative number or the game before new would
// leave at a node or none.
TEST(XboardAnalysis, NpsCountsTheBudgetInNodes) {
    struct Case {
        std::vector<std::string> lines;  // after new
        long long node_limit;            // 0: the clock
    };
    const Case cases[] = {
        {{"nps 1", "st 20000"}, 20000},
        {{"nps 10000", "level 40 5 0", "time 30000"}, 76920},  // 7692 ms to the move
        {{"nps 0", "st 1"}, 0},
        {{"nps -5", "st 1"}, 0},
        {{"nps 1", "new", "st 1"}, 0},  // new forgets the rate
    };
    XboardSession x;
    for (const Case& c : cases) {
        const std::string label = c.lines.front() + " " + c.lines.back();
        EXPECT_EQ(x.say("new"), "");
        for (const std::string& line : c.lines) EXPECT_EQ(x.say(line), "") << line;
        const std::string out = x.until_move("e2e4", 30000);
        ASSERT_TRUE(x.engine.found()) << label << out;
        const auto lines = thinking_lines(out);
        ASSERT_FALSE(lines.empty()) << label << out;
        long long most = 0;
        for (const ThinkingLine& l : lines) most = std::max(most, l.nodes);
        if (c.node_limit > 0) EXPECT_LE(most, c.node_limit) << label << out;
        else EXPECT_GT(most, 5000) << label << out;
    }
}

}  // namespace

// Dialogues with the UCI loop over pipes, as a UCI front end holds them: one command,
// then its answer ("isready" serves as the barrier that shows a command printed
// nothing else), never a second command written ahead of a search.
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "interface/test_positions.h"
#include "support/engine_process.h"
#include "support/uci_session.h"
#include "support/xboard_session.h"

namespace {

const std::regex BESTMOVE("bestmove ([a-h][1-8][a-h][1-8][qrbn]?)( ponder [a-h][1-8][a-h][1-8][qrbn]?)?\n");

using Uci = UciSession;

std::string bestmove_of(const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, BESTMOVE) ? m[1].str() : "<none: " + out.substr(out.size() > 200 ? out.size() - 200 : 0) + ">";
}

// The info lines of a search: depth, node count and line, in the order printed.
struct Info {
    int depth;
    long long nodes;
    std::string line;  // the moves as "e2e4 e7e5 ..."
};
std::vector<Info> infos_of(const std::string& out) {
    static const std::regex info("info depth (\\d+) (?:multipv \\d+ )?score (?:cp|mate) -?\\d+(?: lowerbound| upperbound)? nodes (\\d+) nps \\d+ time \\d+ hashfull \\d+(?: pv ([^\n]*))?\n");
    std::vector<Info> found;
    for (std::sregex_iterator it(out.begin(), out.end(), info), end; it != end; ++it)
        found.push_back({std::stoi((*it)[1]), std::stoll((*it)[2]), (*it)[3]});
    return found;
}

TEST(Uci, HandshakeFromTheCommandLineAndFromTheConsole) {
    const std::string identity =
        "id name Tolvera II 1.05\n"
        "id author the Tolvera developers\n"
        "option name Hash type spin default 15 min 1 max " +
        std::string(sizeof(void*) == 4 ? "1024" : "8192") +
        "\n"
        "option name Clear Hash type button\n"
        "option name Ponder type check default false\n"
        "option name MultiPV type spin default 1 min 1 max 64\n"
        "option name Threads type spin default 1 min 1 max " +
        std::to_string(std::min(64u, std::max(1u, std::thread::hardware_concurrency()))) +
        "\n"
        "option name OwnBook type check default false\n"
        "option name BookFile type string default <empty>\n"
        "option name UCI_LimitStrength type check default false\n"
        "option name UCI_Elo type spin default 1900 min 800 max 1900\n"
        "uciok\n";
    {
        Uci u;
        u.engine.send("uci");
        EXPECT_EQ(u.engine.read_until("uciok\n"), identity);  // nothing before the first command's answer
        EXPECT_EQ(u.say("ucinewgame"), "");
    }
    {
        Uci u{{}};
        u.engine.send("uci");
        EXPECT_EQ(u.engine.read_until("uciok\n"), " BLANCAS JUEGAN \n\nSu jugada: \n" + identity);
        EXPECT_EQ(u.say("ucinewgame"), "");
    }
}

TEST(Uci, PositionsAndMovesAreAppliedWholeOrNotAtAll) {
    Uci u;
    EXPECT_EQ(u.say("position startpos moves e2e4 e7e5 g1f3"), "");
    // Black to move after three half-moves: the answer is a black move.
    std::string out = u.search("go depth 3");
    EXPECT_TRUE(std::regex_search(bestmove_of(out), std::regex("^[a-h][78]"))) << out;

    // A bad move anywhere in the list, or a refused record: a message, and the game
    // stays as the last good command left it (here, after 1. e4 e5 2. Nf3).
    for (const char* bad : {"position startpos moves e2e4 e7e5 e1e2 e8e7 e2e9",
                            "position startpos moves e2e4 e2e4",
                            "position startpos moves e7e8q",
                            "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1BNR w kq - 0 1",
                            "position fen 4k3/8/8/8/8/8/8/4K2P w - - 0 1",
                            "position fen 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
                            "position fen garbage moves e2e4"}) {
        const std::string reply = u.say(bad);
        EXPECT_EQ(reply.rfind("info string ", 0), 0u) << bad << ": " << reply;
        EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 1) << bad << ": " << reply;
    }
    out = u.search("go depth 3");
    EXPECT_TRUE(std::regex_search(bestmove_of(out), std::regex("^[a-h][78]"))) << out;

    // Castling, en passant and promotion as the protocol writes them.
    EXPECT_EQ(u.say("position fen 4k3/1P6/8/3pP3/8/8/8/R3K2R w KQ d6 0 1 moves e5d6 e8d7 e1g1 d7e8 b7b8n"), "");
    EXPECT_EQ(u.say("position startpos moves e2e4 d7d5 e4d5 c7c5 d5c6 b8c6"), "");
}

// Each search the UCI loop runs is the same search xboard runs for the same depth: the
// same lines at the same node counts, the same move.
TEST(Uci, FixedDepthSearchIsTheXboardSearch) {
    constexpr int DEPTH = 8;
    // The bench positions: the start position and the suite's thirty.
    std::vector<std::string> fens = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"};
    for (const TestPosition& p : test_positions) fens.push_back(p.fen);
    for (const std::string& fen : fens) {
        Uci u;
        u.say("uci");
        u.say("position fen " + fen);
        const std::string uci_out = u.search("go depth " + std::to_string(DEPTH));

        XboardSession x(XboardSession::Opening::Prompt);
        x.engine.send("setboard " + fen);
        x.say("sd " + std::to_string(DEPTH));
        const std::string xb_out = x.until_move("go", 60000);

        // Every xboard thinking line (depth, nodes, line) appears among the UCI lines, in order.
        static const std::regex thinking("(\\d+) -?\\d+ \\d+ (\\d+)    ([^\n]*)\n");
        std::vector<Info> uci_lines = infos_of(uci_out);
        std::size_t at = 0;
        int compared = 0;
        for (std::sregex_iterator it(xb_out.begin(), xb_out.end(), thinking), end; it != end; ++it) {
            std::string line = std::regex_replace((*it)[3].str(), std::regex("([a-h][1-8])-([a-h][1-8][qrbn]?) ?"), "$1$2 ");
            while (!line.empty() && line.back() == ' ') line.pop_back();
            const int depth = std::stoi((*it)[1]);
            const long long nodes = std::stoll((*it)[2]);
            while (at < uci_lines.size() && !(uci_lines[at].depth == depth && uci_lines[at].nodes == nodes)) ++at;
            ASSERT_LT(at, uci_lines.size()) << fen << ": no UCI line at depth " << depth << " with " << nodes
                                            << " nodes\n" << uci_out;
            // xboard cuts the line at 11 moves.
            EXPECT_EQ(uci_lines[at].line.substr(0, line.size()), line) << fen;
            ++compared;
        }
        EXPECT_GT(compared, 0) << fen << "\n" << xb_out;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(xb_out, m, std::regex("move ([a-h1-8qrbn]+)  \n"))) << xb_out;
        EXPECT_EQ(bestmove_of(uci_out), m[1].str()) << fen;
    }
}

TEST(Uci, TheTableOutlivesPositionAndNotUcinewgame) {
    Uci u;
    const std::string game = "position startpos moves d2d4 d7d5 c2c4 e7e6 b1c3 g8f6";
    const auto last_nodes = [](const std::string& out) {
        const std::vector<Info> lines = infos_of(out);
        return lines.empty() ? -1LL : lines.back().nodes;
    };
    u.say(game);
    const long long first = last_nodes(u.search("go depth 8"));
    u.say(game);
    const long long again = last_nodes(u.search("go depth 8"));
    u.say("ucinewgame");
    u.say(game);
    const long long fresh = last_nodes(u.search("go depth 8"));
    EXPECT_GT(first, 0);
    EXPECT_LT(again, first / 2) << "the second search should be served by the table";
    EXPECT_GT(fresh, 2 * again) << "after ucinewgame the search starts from empty tables";
}

TEST(Uci, InfiniteAnalysisAnswersIsreadyAndWaitsForStop) {
    Uci u;
    u.say("position startpos");
    u.engine.send("go infinite");
    u.engine.read_until("info depth 3 ");
    EXPECT_TRUE(u.engine.found());
    // Answered while the search goes on: more info lines follow, no bestmove.
    EXPECT_EQ(u.barrier().find("bestmove"), std::string::npos);
    u.engine.read_until("info depth ");
    EXPECT_TRUE(u.engine.found());
    EXPECT_NE(bestmove_of(u.search("stop", 5000))[0], '<');

    // A search that ends by itself (a mate found) still waits for stop.
    u.say("position fen 7k/5Q2/6K1/8/8/8/8/8 w - - 0 1");
    u.engine.send("go infinite");
    const std::string mate = u.engine.read_until("score mate 1 ");
    EXPECT_TRUE(u.engine.found()) << mate;
    EXPECT_EQ(u.barrier().find("bestmove"), std::string::npos);
    EXPECT_EQ(bestmove_of(u.search("stop", 5000)).substr(0, 2), "f7");
}

TEST(Uci, PonderTurnsIntoTheRealSearchAtPonderhit) {
    Uci u;
    u.say("position startpos moves e2e4 e7e5");
    u.engine.send("go ponder wtime 2000 btime 2000");
    u.engine.read_until("info depth 6 ");  // deeper than the budget alone would go, on no clock
    EXPECT_TRUE(u.engine.found());
    u.engine.send("ponderhit");
    // From the ponderhit on, the budget of those clocks (well under a second).
    std::string out = u.engine.read_until("bestmove ", 10000);
    EXPECT_TRUE(u.engine.found()) << out;
    u.engine.read_until("\n");

    u.engine.send("go ponder wtime 2000 btime 2000");
    u.engine.read_until("info depth 2 ");
    EXPECT_EQ(u.barrier().find("bestmove"), std::string::npos);
    out = u.search("stop", 5000);
    EXPECT_NE(bestmove_of(out)[0], '<') << out;
}

TEST(Uci, SearchLimits) {
    Uci u;
    u.say("position startpos");
    // Only the named root moves.
    EXPECT_TRUE(std::regex_match(bestmove_of(u.search("go depth 6 searchmoves a2a3 h2h4")), std::regex("a2a3|h2h4")));
    // A node count: the search stops within a node-limit test interval (256 nodes of
    // either counter) of it, and its last line says how many it searched.
    for (const long long limit : {30000LL, 100000LL}) {
        const std::vector<Info> lines = infos_of(u.search("go nodes " + std::to_string(limit)));
        ASSERT_FALSE(lines.empty());
        EXPECT_GE(lines.back().nodes, limit);
        EXPECT_LT(lines.back().nodes, limit + 2 * 256);
    }
    // The smallest limit still finishes the first iteration.
    std::string out = u.search("go nodes 1");
    ASSERT_FALSE(infos_of(out).empty()) << out;
    EXPECT_NE(bestmove_of(out)[0], '<') << out;
    // A fixed time is used up to its deadline, not only until the next iteration
    // looks too long to finish.
    out = u.search("go movetime 300", 5000);
    ASSERT_FALSE(infos_of(out).empty());
    static const std::regex time_field(" time (\\d+) ");
    std::smatch m;
    // The engine keeps 20 ms in hand; the last lines may come one poll interval after its
    // deadline, which a slow instrumented build stretches to tens of milliseconds.
    int last_time = 0;
    for (std::string rest = out; std::regex_search(rest, m, time_field); rest = m.suffix()) {
        last_time = std::stoi(m[1]);
        EXPECT_LE(last_time, 350);
    }
    EXPECT_GE(last_time, 250) << out;
    // A search for a mate in two finds the mate in one (Ra8#) and scores it in moves.
    u.say("position fen 6k1/8/6K1/8/8/8/R7/7R w - - 0 1");
    out = u.search("go mate 2");
    EXPECT_NE(out.find("score mate 1 "), std::string::npos) << out;
    EXPECT_EQ(bestmove_of(out), "a2a8") << out;
    // Depth and mate limits beyond the per-ply tables are held at their end.
    for (const char* go : {"go mate 2147483647", "go depth 2147483647"}) {
        out = u.search(go);
        EXPECT_NE(out.find("score mate 1 "), std::string::npos) << go << out;
        EXPECT_EQ(bestmove_of(out), "a2a8") << go << out;
    }
    // Mated and stalemated: no move, whatever the limit.
    u.say("position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    for (const char* go : {"go depth 3", "go depth 2147483647", "go mate 2147483647"})
        EXPECT_NE(u.search(go).find("bestmove (none)\n"), std::string::npos) << go;
    u.say("position fen 7k/8/6QK/8/8/8/8/8 b - - 0 1");
    EXPECT_NE(u.search("go wtime 1000 btime 1000").find("bestmove (none)\n"), std::string::npos);
}

// A search cut short by its limit shows only what it searched to the end: the last
// lines before bestmove are a whole set of lines (one, or MultiPV of them, of one
// depth) headed by the move played, never the score of an unfinished root move.
TEST(Uci, AStoppedSearchEndsOnLinesThatAgreeWithItsMove) {
    struct Case {
        int threads, multipv;
        const char* fen;
        long long nodes;
    };
    const Case cases[] = {
        {1, 1, "4k3/8/5b2/8/8/K4p2/8/8 w - - 56 104", 20000},  // once showed mate -1 here
        {1, 5, "8/8/8/8/1k6/5P1K/P7/5R2 w - - 0 36", 400000},
        {1, 1, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 150000},
        {4, 1, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 150000},
        {4, 3, "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 300000},
    };
    static const std::regex info_line("info depth (\\d+) (?:multipv (\\d+) )?score (cp|mate) (-?\\d+)[^\n]* nodes (\\d+)[^\n]* pv ([a-h1-8qrbn]+)");
    for (const Case& c : cases) {
        Uci u{{"--threads", std::to_string(c.threads), "uci"}};
        u.say("setoption name MultiPV value " + std::to_string(c.multipv));
        u.say("position fen " + std::string(c.fen));
        const std::string out = u.search("go nodes " + std::to_string(c.nodes));
        std::vector<std::smatch> lines;
        for (std::sregex_iterator it(out.begin(), out.end(), info_line), end; it != end; ++it) lines.push_back(*it);
        const std::string label = std::string(c.fen) + " multipv " + std::to_string(c.multipv) + ":\n" + out;
        ASSERT_GE(lines.size(), static_cast<std::size_t>(c.multipv)) << label;
        const std::size_t first = lines.size() - c.multipv;
        for (int k = 0; k < c.multipv; ++k) {
            const std::smatch& m = lines[first + k];
            EXPECT_EQ(m[1].str(), lines[first][1].str()) << "one depth for the set: " << label;
            if (c.multipv > 1) {
                EXPECT_EQ(m[2].str(), std::to_string(k + 1)) << label;
            }
            EXPECT_EQ(m[3].str(), "cp") << label;  // no position here has a mate in reach
        }
        EXPECT_EQ(lines[first][6].str(), bestmove_of(out)) << label;
        if (c.multipv == 1) {
            EXPECT_GE(std::stoll(lines.back()[5]), c.nodes) << label;
        }
    }
}

TEST(Uci, MultiPvReportsDistinctBestMovesBestFirst) {
    Uci u;
    EXPECT_EQ(u.say("setoption name MultiPV value 3"), "");
    u.say("position startpos moves e2e4 e7e5");
    const std::string out = u.search("go depth 6");
    static const std::regex line("info depth 6 multipv (\\d) score cp (-?\\d+) [^\n]* pv ([a-h1-8]{4})");
    std::vector<std::string> firsts;
    std::vector<int> scores;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
        EXPECT_EQ(std::stoi((*it)[1]), static_cast<int>(firsts.size()) + 1);
        firsts.push_back((*it)[3]);
        scores.push_back(std::stoi((*it)[2]));
    }
    ASSERT_EQ(firsts.size(), 3u) << out;
    EXPECT_NE(firsts[0], firsts[1]);
    EXPECT_NE(firsts[1], firsts[2]);
    EXPECT_NE(firsts[0], firsts[2]);
    EXPECT_GE(scores[0], scores[1]);
    EXPECT_GE(scores[1], scores[2]);
    EXPECT_EQ(bestmove_of(out), firsts[0]);
    // With a single legal move, one line.
    u.say("position fen k7/8/8/8/8/8/1r6/K7 w - - 0 1");
    EXPECT_EQ(bestmove_of(u.search("go depth 4")), "a1b2");
}

TEST(Uci, BadInputIsRefusedOrIgnoredAndTheEngineCarriesOn) {
    Uci u;
    struct Case {
        const char* line;
        const char* reply;  // what comes before readyok
    } cases[] = {
        {"stop", ""},
        {"ponderhit", ""},
        {"bogus command", ""},
        {"position", ""},
        {"position sideways", ""},
        {"setoption name Hash value 0", ""},
        {"setoption name Hash value 1", ""},
        {"setoption name MultiPV value -5", ""},
        {"setoption name MultiPV value 1", ""},
        {"setoption name Clear Hash", ""},
        {"setoption name Ponder value true", ""},
        {"setoption name Threads value 0", ""},
        {"setoption name Threads value -7", ""},
        {"setoption name Threads value 99999999999999999999", ""},
        {"setoption name Threads value many", ""},
        {"setoption name Threads value 1", ""},
        {"setoption name Nonsense value 3", "info string unknown option: Nonsense\n"},
        {"setoption", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(u.say(c.line), c.reply) << c.line;
    // Held at the largest size, whose memory this machine may not have free: the table
    // is taken, or refused by that size.
    const std::string largest = sizeof(void*) == 4 ? "1024" : "8192";
    const std::string huge = u.say("setoption name Hash value 99999999999999999999");
    EXPECT_TRUE(huge.empty() ||
                huge == "info string not enough memory for a table of " + largest + " MB; the table stays as it was\n")
        << huge;
    EXPECT_EQ(u.say("setoption name Hash value 1"), "");
    EXPECT_EQ(u.say(std::string(300000, 'x')), "info string line longer than 131072 characters ignored\n");
    u.say("position startpos");
    for (const char* go : {"go depth -3", "go depth 999999999999 movetime 200", "go wtime -50 btime -50", "go depth 2 movetime", "go movetime -5",
                           "go nodes 0 depth 2", "go wtime 99999999999999 btime 1 movestogo 0 depth 3", "go mate -1 depth 2"}) {
        const std::string out = u.search(go, 60000);
        EXPECT_NE(bestmove_of(out)[0], '<') << go << ": " << out;
    }
    // Commands that have no place during a search leave it running.
    u.engine.send("go infinite");
    u.engine.read_until("info depth 2 ");
    for (const char* ignored : {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go depth 1", "ucinewgame"}) {
        const std::string reply = u.say(ignored);
        EXPECT_EQ(reply.find("bestmove"), std::string::npos) << ignored;
        EXPECT_EQ(reply.find("info string"), std::string::npos) << ignored;
    }
    const std::string out = u.search("stop", 5000);
    EXPECT_TRUE(std::regex_search(bestmove_of(out), std::regex("^[a-h]2|^[bg]1"))) << out;
}

TEST(Uci, ALineIsReadFromItsFirstKnownWord) {
    Uci u;
    u.engine.send("xyzzy isready");
    EXPECT_EQ(u.engine.read_until("readyok\n", 5000), "readyok\n");
    EXPECT_EQ(u.say("joho setoption name Nonsense value 3"), "info string unknown option: Nonsense\n");
    EXPECT_EQ(u.say("xyzzy plugh position fen 7k/5Q2/6K1/8/8/8/8/8 w - - 0 1"), "");
    EXPECT_EQ(u.say("stopp"), "");  // no known word at all
    EXPECT_EQ(bestmove_of(u.search("xyzzy go depth 3")).substr(0, 2), "f7");
    // During a search too.
    u.say("position startpos");
    u.engine.send("go infinite");
    u.engine.read_until("info depth 2 ");
    u.engine.send("xyzzy isready");
    const std::string ready = u.engine.read_until("readyok\n", 5000);
    EXPECT_TRUE(u.engine.found()) << ready;
    EXPECT_EQ(ready.find("bestmove"), std::string::npos) << ready;
    EXPECT_NE(bestmove_of(u.search("xyzzy stop", 5000))[0], '<');
}

// A new table is in memory when readyok comes, whether its size was set between
// searches or during one: searches that follow keep their time and answer stop at once,
// instead of meeting its pages one by one.
TEST(Uci, ANewTableIsBackedBeforeReadyokAndSearchesAnswerInTime) {
    using Clock = std::chrono::steady_clock;
    const auto ms_since = [](Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };
    Uci u;
    u.say("position startpos");
    EXPECT_EQ(u.say("setoption name Hash value 256"), "");
    EXPECT_GE(u.engine.resident_mb(), 256);
    Clock::time_point start = Clock::now();
    EXPECT_NE(bestmove_of(u.search("go movetime 300", 5000))[0], '<');
    EXPECT_LT(ms_since(start), 800);

    // A size sent during a search is taken after its bestmove, before the next readyok.
    u.engine.send("go infinite");
    u.engine.read_until("info depth 4 ");
    u.engine.send("setoption name Hash value 768");
    EXPECT_NE(bestmove_of(u.search("stop", 5000))[0], '<');
    EXPECT_EQ(u.barrier(), "");
    EXPECT_GE(u.engine.resident_mb(), 768);
    u.engine.send("go infinite");
    u.engine.read_until("info depth 6 ");
    start = Clock::now();
    EXPECT_NE(bestmove_of(u.search("stop", 5000))[0], '<');
    EXPECT_LT(ms_since(start), 500);
}

TEST(Uci, QuitAndEndOfInputEndTheProcessAlsoDuringASearch) {
    {
        Uci u;
        u.say("position startpos");
        u.engine.send("go infinite");
        u.engine.read_until("info depth 4 ");
        u.engine.send("quit");
        EXPECT_EQ(u.engine.wait_exit(5000), 0);
    }
    {
        Uci u;
        u.engine.send("go infinite");
        u.engine.read_until("info depth 4 ");
        u.engine.close_stdin();
        EXPECT_EQ(u.engine.wait_exit(5000), 0);
    }
    {
        Uci u;
        u.say("uci");
        u.engine.close_stdin();
        EXPECT_EQ(u.engine.wait_exit(5000), 0);
    }
}

}  // namespace

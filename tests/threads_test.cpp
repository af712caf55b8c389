// The parallel search: what one thread does stays as it was, helpers add their work
// to the counters, threaded searches play legal moves over the protocol, and searches
// stopped by input, by quit or by the end of input leave no thread behind.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <dirent.h>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "search/game.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/tt.h"
#include "eval/eval.h"
#include "search/threads.h"
#include "support/engine_process.h"
#include "support/uci_session.h"
#include "support/xboard_session.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"
#include "interface/settings.h"

namespace {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int STORM_SEARCHES = 200;  // the instrumented builds run several times slower
constexpr int MATED_RUNS = 8;        // runs of the mated position per thread count
constexpr int WON_GAMES = 1;         // games of each won ending
#else
constexpr int STORM_SEARCHES = 1000;
constexpr int MATED_RUNS = 40;
constexpr int WON_GAMES = 4;
#endif

const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";

int running_threads() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(dir))
            if (e->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

struct SearchOutcome {
    long long nodes;
    int from, to;
};

// One fixed-depth search from a fresh setup of the position with the given threads.
SearchOutcome search_at_depth(const char* fen, int depth, int threads) {
    setup(fen);
    for (auto& row : ordering.pv) row.fill({0, 0});
    ordering.hash_move = {0, 0};
    set_search_threads(threads);
    xboard_mode = 1;
    input_polling = 0;
    limits.pondering = false;
    depth_limit = depth;
    time_limit = DEPTH_ONLY_TIME_LIMIT;
    const int before = pos.game_ply;
    capture_stdout([] { think(level_limits()); });
    set_search_threads(1);
    input_polling = 1;
    xboard_mode = 0;
    EXPECT_EQ(pos.game_ply, before + 1) << "a move was made";
    const HistoryEntry& e = pos.game_history[pos.game_ply - 1];
    return {search_nodes_total(), e.from, e.to};
}

TEST(Threads, CountIsClampedIntoTheMachinesRange) {
    const int most = max_search_threads();
    EXPECT_GE(most, 1);
    EXPECT_LE(most, MAX_SEARCH_THREADS);
    for (long asked : {0L, -3L, LONG_MIN}) EXPECT_EQ(set_search_threads(asked), 1) << asked;
    for (long asked : {static_cast<long>(most) + 1, 1000L, LONG_MAX}) EXPECT_EQ(set_search_threads(asked), most);
    EXPECT_EQ(set_search_threads(most), most);
    EXPECT_EQ(set_search_threads(1), 1);
    EXPECT_EQ(search_threads, 1);
}

// Helpers share the table and nothing else: a threaded search in between leaves a later
// one-thread search of the same setup exactly as it was.
TEST(Threads, OneThreadSearchIsUntouchedByAThreadedOneBefore) {
    const SearchOutcome alone = search_at_depth(MIDDLEGAME, 8, 1);
    search_at_depth(MIDDLEGAME, 8, 4);
    const SearchOutcome again = search_at_depth(MIDDLEGAME, 8, 1);
    EXPECT_EQ(again.nodes, alone.nodes);
    EXPECT_EQ(again.from, alone.from);
    EXPECT_EQ(again.to, alone.to);
}

TEST(Threads, CountersAddUpEveryThreadsWork) {
    if (max_search_threads() < 2) GTEST_SKIP() << "one hardware thread";
    const SearchOutcome threaded = search_at_depth(MIDDLEGAME, 9, 4);
    const SearchCounts c = search_counts_total();
    EXPECT_EQ(threaded.nodes, c.nodes + c.qnodes);
    // The main thread's own counters are part of the sums, the helpers' the rest.
    EXPECT_GT(c.nodes, search_thread.nodes);
    EXPECT_GT(c.qnodes, search_thread.qnodes);
    EXPECT_GT(c.tt_probes, search_thread.tt_probes);
    EXPECT_GT(c.full_evals, eval_counts.full_evals);
    // The move is made: the mover's king is not left in check.
    EXPECT_EQ(position_inconsistency(), "");
    EXPECT_FALSE(attacked(pos.side == WHITE ? pos.black_king : pos.white_king, pos.side));
}

// Every helper is joined when its search ends: searches one after another leave no
// thread behind.
TEST(Threads, ThreadedSearchesLeaveNoThread) {
    if (max_search_threads() < 2) GTEST_SKIP() << "one hardware thread";
    // A sanitizer's runtime may start a thread of its own with the first one created.
    search_at_depth(MIDDLEGAME, 2, 4);
    const int threads_before = running_threads();
    for (int depth = 1; depth <= 6; ++depth) search_at_depth(MIDDLEGAME, depth, 4);
    EXPECT_EQ(running_threads(), threads_before);
}

// The engine's moves read back into a board of our own, to check that each is legal.
class Game {
public:
    explicit Game(const char* fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") { setup(fen); }
    // The legal moves of the side to move, as "e2e4" texts (promotions to a queen).
    std::vector<std::string> legal_moves() {
        std::vector<std::string> found;
        tree.ply = 0;
        for (const Move& m : ::legal_moves()) {
            if (m.promotion != 0 && m.promotion != QUEEN) continue;
            char from[3], to[3];
            found.push_back(std::string(square_name(m.from, from)) + square_name(m.to, to) + (m.promotion ? "q" : ""));
        }
        return found;
    }
    // Plays "e2e4"-style text; false when it is no legal move here.
    bool play(const std::string& text) {
        if (text.size() < 4) return false;
        const int from = (text[0] - 'a' + 1) + 10 * (text[1] - '1' + 2);
        const int to = (text[2] - 'a' + 1) + 10 * (text[3] - '1' + 2);
        tree.ply = 0;
        const MoveLookup found = find_move(from, to, text.size() > 4 ? piece_kind_from_letter(text[4]) : QUEEN);
        if (found.result != MoveFound::Legal) return false;
        make_move(found.index);
        tree.ply = 0;
        return true;
    }
};

// An xboard session with the thread count given on the command line; every command
// sent through it is checked to have been answered.
struct ThreadedXboard : XboardSession {
    explicit ThreadedXboard(const std::string& threads)
        : XboardSession(Opening::Prompt, {"--threads", threads}) {}
    void say(const std::string& line) {
        const std::string out = XboardSession::say(line, 60000);
        EXPECT_TRUE(engine.found()) << line << ": " << out;
    }
    std::string until_move(const std::string& line) {
        const std::string out = XboardSession::until_move(line, 60000);
        EXPECT_TRUE(engine.found()) << line << ": " << out;
        return out;
    }
};

const std::regex THINKING_LINE(R"((\d+) -?\d+ \d+ (\d+)    ([a-h][1-8]-[a-h][1-8] )+)");
const std::regex MOVE_LINE(R"(move ([a-h][1-8][a-h][1-8][qrbn]?)  )");

// Checks a search's output: thinking lines whose node counts grow, then a legal move,
// which it returns.
std::string check_search(const std::string& out, Game& game) {
    std::istringstream lines(out);
    long long last_nodes = 0;
    std::string move;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, THINKING_LINE)) {
            const long long n = std::stoll(m[2]);
            EXPECT_GE(n, last_nodes) << line;
            last_nodes = n;
        } else if (std::regex_match(line, m, MOVE_LINE)) {
            move = m[1];
        } else {
            ADD_FAILURE() << "unexpected line: " << line;
        }
    }
    EXPECT_TRUE(game.play(move)) << "illegal move: " << move;
    return move;
}

TEST(Threads, FourThreadsPlayLegalMovesUnderXboard) {
    ThreadedXboard x("4");
    Game game;
    x.say("new");
    x.say("sd 9");
    // The engine plays both sides: each "go" answers for the side to move.
    for (int i = 0; i < 4; ++i) check_search(x.until_move("go"), game);
    x.say("st 1");
    const auto start = std::chrono::steady_clock::now();
    check_search(x.until_move("go"), game);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    x.engine.send("quit");
    EXPECT_EQ(x.engine.wait_exit(), 1);
    EXPECT_EQ(x.engine.stderr_text(), "");
}

// Mated in two with a few seconds on the clock: the helpers race to the last depth in
// a blink, and a stopped helper deep in its tree once kept searching below its null
// moves and re-searches for ever, so that no move, pong or quit was answered again.
TEST(Threads, AMatedSideAlwaysAnswersOnTime) {
    for (const char* threads : {"4", "8"})
        for (int i = 0; i < MATED_RUNS; ++i) {
            ThreadedXboard x(threads);
            for (const char* line : {"new", "force", "setboard 6k1/1br5/1qp2Q2/pp5p/3P3P/P2B4/5PP1/4R1K1 b - - 4 41",
                                     "level 0 0:10 0.1", "post", "time 496", "otim 571"})
                x.engine.send(line);
            x.engine.send("go");
            const std::string out = x.engine.read_until("  \n", 10000);
            ASSERT_TRUE(x.engine.found()) << threads << " threads, run " << i << ":\n" << out;
            EXPECT_TRUE(std::regex_search(out, MOVE_LINE)) << out;
            x.engine.send("quit");
            EXPECT_EQ(x.engine.wait_exit(), 1);
        }
}

// Against a defence that plays any legal move, a won ending with several threads is
// mated in time: helpers that stopped at long mates, or replaced a mate by a deeper
// but longer one, once let the engine shuffle into a repetition.
TEST(Threads, WonEndingsAreMatedWithHelpers) {
    const char* const endings[] = {"8/8/2k5/8/8/3QK3/8/8 w - - 0 70", "8/8/8/3k4/8/1K6/2P5/4Q3 w - - 0 94"};
    unsigned seed = 12345;
    for (const char* fen : endings)
        for (int g = 0; g < WON_GAMES; ++g) {
            Game game(fen);
            ThreadedXboard x("4");
            for (const std::string& line : std::vector<std::string>{"new", "force", "setboard " + std::string(fen), "level 0 0:10 0.1"})
                x.engine.send(line);
            std::string moves_played;
            bool mated = false;
            for (int n = 0; n < 60 && !mated; ++n) {
                x.engine.send("time 1000");
                x.engine.send("otim 1000");
                const std::string out = x.until_move(n == 0 ? "go" : moves_played.substr(moves_played.rfind(' ') + 1));
                std::smatch m;
                ASSERT_TRUE(std::regex_search(out, m, MOVE_LINE)) << moves_played << "\n" << out;
                ASSERT_TRUE(game.play(m[1])) << moves_played << " " << m[1];
                moves_played += " " + m[1].str();
                const std::vector<std::string> replies = game.legal_moves();
                if (replies.empty()) {
                    mated = true;
                    break;
                }
                seed = seed * 1103515245u + 12345u;
                const std::string reply = replies[(seed >> 8) % replies.size()];
                ASSERT_TRUE(game.play(reply));
                moves_played += " " + reply;
            }
            EXPECT_TRUE(mated) << fen << ":" << moves_played;
            EXPECT_NE(x.engine.read_until("1-0 {White mates}\n", 5000).find("mates"), std::string::npos) << moves_played;
            x.engine.send("quit");
            EXPECT_EQ(x.engine.wait_exit(), 1);
        }
}

// Each search is stopped by the ping that follows its "go": the move comes first, then
// the pong. A ping that reaches the engine's input buffer together with "go" is only
// seen after the search, which then runs its second; the pause makes that rare.
TEST(Threads, SearchesStoppedByInputOneAfterAnother) {
    ThreadedXboard x("4");
    const int searches = STORM_SEARCHES;
    int moves_seen = 0;
    for (int i = 0; i < searches; ++i) {
        x.engine.send("new");
        x.engine.send("st 1");
        x.engine.send("go");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::string out = x.sync(30000);
        ASSERT_TRUE(x.engine.found()) << "search " << i << ": " << out;
        if (out.find("move ") != std::string::npos) ++moves_seen;
    }
    EXPECT_EQ(moves_seen, searches);
    x.engine.send("quit");
    EXPECT_EQ(x.engine.wait_exit(), 1);
    EXPECT_EQ(x.engine.stderr_text(), "");
}

TEST(Threads, QuitDuringAnEightThreadSearchEndsTheProcess) {
    ThreadedXboard x("8");
    x.say("new");
    x.say("sd 40");
    x.engine.send("go");
    x.engine.read_until("\n6 ", 60000);  // well into the search
    x.engine.send("quit");
    const std::string out = x.engine.read_to_end();
    EXPECT_NE(out.find("move "), std::string::npos) << out;
    EXPECT_EQ(x.engine.wait_exit(), 1);
    EXPECT_EQ(x.engine.stderr_text(), "");
}

TEST(Threads, EndOfInputDuringAThreadedSearchEndsTheProcess) {
    ThreadedXboard x("4");
    x.say("new");
    x.say("sd 40");
    x.engine.send("go");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    x.engine.close_stdin();
    EXPECT_NE(x.engine.read_to_end().find("move "), std::string::npos);
    EXPECT_EQ(x.engine.wait_exit(), 1);
    EXPECT_EQ(x.engine.stderr_text(), "");
}

// On the console a key stops the search; the statistics then count every thread.
TEST(Threads, ConsoleSearchStoppedByAKeyPrintsSummedStatistics) {
    EngineProcess engine({"--threads", "4"});
    engine.read_until("Su jugada: ");
    engine.send("GO");
    engine.read_until("Ply ( 6)", 60000);
    engine.send("Q");
    const std::string out = engine.read_to_end();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"( nodos = (\d+), q-nodos = (\d+)   total nodos = (\d+) )")))
        << out;
    EXPECT_EQ(std::stoll(m[1]) + std::stoll(m[2]), std::stoll(m[3]));
    EXPECT_EQ(engine.wait_exit(), 1);
    EXPECT_EQ(engine.stderr_text(), "");
}

TEST(Threads, CommandLineCountIsClampedOrRefused) {
    {
        EngineProcess plain({"bench", "4"});
        EngineProcess zero({"--threads", "0", "bench", "4"});
        const std::string want = plain.read_to_end();
        EXPECT_NE(want.find("Nodes searched  : "), std::string::npos);
        EXPECT_EQ(zero.read_to_end().substr(0, want.find("Total time")), want.substr(0, want.find("Total time")));
        EXPECT_EQ(zero.wait_exit(), 0);
    }
    for (const char* bad : {"four", "4x", ""}) {
        EngineProcess engine({"--threads", bad});
        EXPECT_EQ(engine.wait_exit(), 2) << bad;
        EXPECT_NE(engine.stderr_text().find("--threads needs a number"), std::string::npos) << bad;
    }
    EngineProcess missing({"--threads"});
    EXPECT_EQ(missing.wait_exit(), 2);
    EngineProcess huge({"--threads", "99999999999999999999999", "bench", "2"});
    EXPECT_NE(huge.read_to_end().find("Nodes searched  : "), std::string::npos);
    EXPECT_EQ(huge.wait_exit(), 0);
}

}  // namespace

namespace {

// A UCI dialogue with helper threads: analysis answered while it runs, options sent
// during a search applied to the next one, MultiPV and pondering, a storm of searches
// stopped at once, and quit in the middle of an eight-thread search.
using ThreadedUci = UciSession;

const std::regex UCI_BESTMOVE(R"(bestmove [a-h][1-8][a-h][1-8][qrbn]?( ponder [a-h][1-8][a-h][1-8][qrbn]?)?\n)");

}  // namespace

TEST(Threads, UciSearchesWithHelpers) {
    ThreadedUci u;
    u.engine.send("setoption name Threads value 4");
    u.engine.send("position startpos moves e2e4 c7c5");
    u.engine.send("go infinite");
    u.engine.read_until("info depth 5 ", 30000);
    ASSERT_TRUE(u.engine.found());
    const std::string answer = u.barrier();
    EXPECT_EQ(answer.find("<no readyok>"), std::string::npos);
    EXPECT_EQ(answer.find("bestmove"), std::string::npos);  // answered, the search goes on
    // Applied to the next search, not to this one.
    u.engine.send("setoption name Threads value 2");
    u.engine.send("setoption name Hash value 32");
    u.engine.send("stop");
    std::string out = u.until_bestmove(30000);
    EXPECT_TRUE(std::regex_search(out, UCI_BESTMOVE)) << out;
    ASSERT_EQ(u.barrier().find("<no readyok>"), std::string::npos);

    u.engine.send("setoption name MultiPV value 3");
    u.engine.send("go depth 6");
    out = u.until_bestmove(30000);
    EXPECT_NE(out.find("info depth 6 multipv 3 "), std::string::npos) << out;
    u.engine.send("setoption name MultiPV value 1");

    u.engine.send("go ponder wtime 3000 btime 3000");
    u.engine.read_until("info depth 4 ", 30000);
    u.engine.send("ponderhit");
    out = u.until_bestmove(30000);
    EXPECT_TRUE(std::regex_search(out, UCI_BESTMOVE)) << out;

    for (int i = 0; i < STORM_SEARCHES / 2; ++i) {
        u.engine.send_raw("go infinite\nstop\n");
        out = u.until_bestmove(10000);
        ASSERT_TRUE(std::regex_search(out, UCI_BESTMOVE)) << "search " << i << ": " << out;
    }

    u.engine.send("setoption name Threads value 8");
    u.engine.send("go infinite");
    u.engine.read_until("info depth 6 ", 30000);
    u.engine.send("quit");
    EXPECT_EQ(u.engine.wait_exit(10000), 0);
    EXPECT_EQ(u.engine.stderr_text(), "");
}

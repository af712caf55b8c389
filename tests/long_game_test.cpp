// Games far longer than any played at a board: thousands of half-moves through the
// xboard loop and the console, then taken back to the start, which must come back
// exactly (castling rights included); and the game-history capacity at its edge.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "interface/move_entry.h"
#include "search/game.h"
#include "interface/xboard.h"
#include "position/board.h"
#include "search/think.h"
#include "support/engine_process.h"
#include "support/xboard_session.h"
#include "support/position_check.h"
#include "support/stdout_capture.h"
#include "support/stdin_feed.h"
#include "interface/settings.h"

namespace {

constexpr const char* KNIGHT_SHUFFLE[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
constexpr int SHUFFLE_HALF_MOVES = 2400;

using Xboard = XboardSession;

TEST(LongGame, XboardShuffleThenEngineMovesThenEverythingTakenBack) {
    Xboard x;
    x.engine.send("force");
    std::string out;
    for (int i = 0; i < SHUFFLE_HALF_MOVES; ++i) {
        x.engine.send(KNIGHT_SHUFFLE[i % 4]);
        if (i % 200 == 199) out += x.sync();
    }
    out += x.sync();
    ASSERT_TRUE(x.engine.found());
    EXPECT_EQ(out.find("Error"), std::string::npos) << out.substr(0, 300);

    // The engine plays both sides for a while from the long history.
    x.engine.send("sd 3");
    constexpr int ENGINE_MOVES = 40;
    for (int i = 0; i < ENGINE_MOVES; ++i) {
        x.engine.send("go");
        const std::string reply = x.engine.read_until("move ", 30000);
        ASSERT_TRUE(x.engine.found()) << "engine move " << i << reply;
        x.sync();
    }
    x.engine.send("force");
    for (int i = 0; i < SHUFFLE_HALF_MOVES + ENGINE_MOVES; ++i) {
        x.engine.send("undo");
        if (i % 200 == 199) x.sync();
    }
    x.engine.send("undo");  // one more than the game holds: nothing to take back
    x.sync();
    // Only the exact start position, with both kings and rooks unmoved, takes this line.
    const char* opening[] = {"e2e4", "e7e5", "g1f3", "g8f6", "f1c4", "f8c5", "e1g1", "e8g8"};
    std::string replies;
    for (const char* m : opening) {
        x.engine.send(m);
        replies += x.sync();
    }
    EXPECT_EQ(replies.find("Error"), std::string::npos) << replies;
    x.engine.send("quit");
    EXPECT_EQ(x.engine.wait_exit(), 1);
}

// Console: AUTO at depth 2 again and again, then R back to the first half-move. The
// evaluation and side there must be those of a fresh game after the same first move.
TEST(LongGame, ConsoleAutoPlayTakenBackToTheFirstMove) {
    auto depth_two = [](EngineProcess& e) {
        e.send("N");
        e.read_until(" Nivel: ");
        e.send("13");
        e.read_until(" Ply: ");
        e.send("2");
        e.read_until("Su jugada: ");
    };
    auto eval_line = [](EngineProcess& e) {
        e.send("EVAL");
        const std::string out = e.read_until("Su jugada: ");
        const std::size_t at = out.find("Evaluacion: ");
        return at == std::string::npos ? out : out.substr(at, out.find('\n', at) - at);
    };

    EngineProcess fresh;
    fresh.read_until("Su jugada: ");
    depth_two(fresh);
    fresh.send("GO");
    fresh.read_until("Su jugada: ", 30000);
    const std::string first_move_eval = eval_line(fresh);
    ASSERT_NE(first_move_eval.find("Evaluacion: "), std::string::npos) << first_move_eval;

    EngineProcess engine;
    engine.read_until("Su jugada: ");
    depth_two(engine);
    constexpr int AUTO_RUNS = 12;  // 360 half-moves, unless the game ends first
    for (int i = 0; i < AUTO_RUNS; ++i) {
        engine.send("AUTO");
        engine.read_until("Su jugada: ", 120000);
        ASSERT_TRUE(engine.found()) << "AUTO " << i;
    }
    for (int i = 0; i < AUTO_RUNS * 30 + 5; ++i) {
        engine.send("R");
        engine.read_until("Su jugada: ");
        ASSERT_TRUE(engine.found()) << "R " << i;
    }
    engine.send("D");
    EXPECT_TRUE(engine.read_until("Su jugada: ").find(" NEGRAS JUEGAN  \n") != std::string::npos);
    EXPECT_EQ(eval_line(engine), first_move_eval);
    engine.send("QUIT");
    EXPECT_EQ(engine.wait_exit(), 1);
}

// The history's capacity, in-process: a knight shuffle up to MAX_GAME_MOVES.
void shuffle_to(int half_moves) {
    setup("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    for (int i = 0; i < half_moves; ++i) {
        std::string m = KNIGHT_SHUFFLE[i % 4];
        ASSERT_EQ(enter_move(m.data()), 1) << i;
    }
}

// Runs the xboard loop on exactly this input (it returns at the end of input).
std::string xboard_with(const char* text) {
    return feed_stdin(text) ? capture_stdout(xboard_loop) : "no standard input";
}

TEST(LongGame, HistoryCapacityRefusesTheMovePastItAndTheEngineCallsTheDraw) {
    xboard_mode = 1;
    shuffle_to(MAX_GAME_MOVES - 1);
    ASSERT_EQ(pos.game_ply, MAX_GAME_MOVES - 1);
    // The last half-move that fits is still accepted, and the engine plays it.
    std::string out = xboard_with("sd 2\ngo\n");
    EXPECT_NE(out.find("move "), std::string::npos) << out;
    EXPECT_EQ(pos.game_ply, MAX_GAME_MOVES);
    EXPECT_EQ(position_inconsistency(), "");

    shuffle_to(MAX_GAME_MOVES);
    out = xboard_with("g1f3\nforce\ng1f3\n");
    EXPECT_EQ(out, "Illegal move: g1f3\nIllegal move: g1f3\n");
    EXPECT_EQ(pos.game_ply, MAX_GAME_MOVES);
    out = xboard_with("go\n");
    EXPECT_EQ(out, "1/2-1/2 {Game too long}\n");
    EXPECT_EQ(pos.game_ply, MAX_GAME_MOVES);
    // Taken back from the edge, the game goes on.
    out = xboard_with("undo\nforce\nf6g8\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(pos.game_ply, MAX_GAME_MOVES);
    EXPECT_EQ(position_inconsistency(), "");
    xboard_mode = 0;
}

}  // namespace

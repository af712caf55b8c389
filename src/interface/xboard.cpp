#include "interface/xboard.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "interface/cli_info.h"
#include "interface/console.h"
#include "interface/edit.h"
#include "interface/move_entry.h"
#include "interface/settings.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/game.h"
#include "position/makemove.h"
#include "search/think.h"

namespace {

constexpr int LOW_CLOCK_CS = 1000;          // ten seconds or less on our clock
constexpr int LOW_CLOCK_OWN_MS = 4000;      // what our clock then counts as
constexpr int LOW_CLOCK_OPPONENT_MS = 4100; // and the opponent's, so the thrifty divisor applies
constexpr std::size_t SETBOARD_TEXT = 9;    // "setboard" and one blank come before the record

int clamp_to_int(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// The numbers of the loop's commands. A field that does not parse keeps the value it
// had, and the command's arithmetic is applied to that value.
struct LoopState {
    TimeControl tc;
    int ping_number = 0;
    int level_increment_s = 0;
    int st_seconds = 0;
    int otim_cs = 0;
    int time_cs = 0;
};

// The number of a command into target, held inside an int; a field that does not
// parse leaves target as it was. Read as a long long, so a figure beyond an int is
// held at its limit alike on 32- and 64-bit builds instead of wrapping as the
// library's conversion happens to.
void read_number(const char* line, const char* pattern, int& target) {
    long long v = 0;
    if (std::sscanf(line, pattern, &v) == 1) target = clamp_to_int(v);
}

void set_side(int wanted) {
    if (side != wanted) flip_side();
}

void print_features() {
    std::printf("feature name=0 myname=\"Tolvera II %s\"\n", TOLVERA_VERSION);
    std::fputs("feature setboard=1 playother=1 colors=0 reuse=0\n", stdout);
    std::fputs("feature analyze=0 ping=1 draw=0 variants=0\n", stdout);
    std::fputs("feature sigint=0 sigterm=0 ics=0 done=1\n", stdout);
}

// One command line; word is its first word.
void handle(LoopState& st, char* line, char* word) {
    const std::string_view w = word;
    if (w == "protover") {
        print_features();
    } else if (w == "accepted" || w == "rejected" || w == "xboard") {
    } else if (w == "ping") {
        read_number(line, "ping %lld", st.ping_number);
        std::printf("pong %d\n", st.ping_number);
    } else if (w == "setboard") {
        setup_fen(std::strlen(line) > SETBOARD_TEXT ? line + SETBOARD_TEXT : "");
    } else if (w == "edit") {
        edit_position();
    } else if (w == "quit") {
        quit_program();
    } else if (w == "undo") {
        if (game_ply >= 1) take_back_move();
    } else if (w == "remove") {
        if (game_ply >= 2) {
            take_back_move();
            take_back_move();
        }
    } else if (w == "white") {
        set_side(WHITE);
    } else if (w == "black") {
        set_side(BLACK);
    } else if (w == "playother") {
        force_mode = 0;
    } else if (w == "new") {
        init_game();
        force_mode = 0;
        st.tc.control_passed = 0;
    } else if (w == "easy") {
        ponder_enabled = 0;
    } else if (w == "hard") {
        ponder_enabled = 1;
    } else if (w == "force") {
        force_mode = 1;
    } else if (w == "go") {
        force_mode = 0;
        pondering = 0;
        think();
    } else if (w == "sd") {
        read_number(line, "sd %lld", depth_limit);
        time_limit = DEPTH_ONLY_TIME_LIMIT;
    } else if (w == "analyze") {
    } else if (w == "level") {
        char base[XBOARD_LINE_SIZE];  // minutes or minutes:seconds; the clocks arrive with "time"
        long long moves = 0, increment = 0;
        const int fields = std::sscanf(line, "level %lld %255s %lld", &moves, base, &increment);
        if (fields >= 1) st.tc.moves_per_control = clamp_to_int(moves);
        if (fields >= 3) st.level_increment_s = clamp_to_int(increment);
        st.tc.increment_ms = clamp_to_int(1000LL * st.level_increment_s);
    } else if (w == "st") {
        read_number(line, "st %lld", st.st_seconds);
        time_limit = clamp_to_int(1000LL * st.st_seconds);
    } else if (w == "otim") {
        read_number(line, "otim %lld", st.otim_cs);
        st.tc.opponent_ms = clamp_to_int(10LL * st.otim_cs);
    } else if (w == "time") {
        read_number(line, "time %lld", st.time_cs);
        time_limit = time_budget(st.tc, st.time_cs);
    } else if (w == "post" || w == "nopost" || w == "." || w == "pause" || w == "draw" ||
               w == "rating" || w == "resume" || w == "?") {
        // "?" has already stopped the search it arrived during, like any input.
    } else if (enter_move(word)) {
        if (!force_mode) {
            pondering = 0;
            think();
        }
    } else {
        std::printf("Error (unknown command): %s\n", word);  // word upper-cased by move entry
    }
}

}  // namespace

int time_budget(TimeControl& tc, int centiseconds) {
    long long own;
    if (centiseconds > LOW_CLOCK_CS) {
        own = 10LL * centiseconds;
    } else {
        own = LOW_CLOCK_OWN_MS;
        tc.opponent_ms = LOW_CLOCK_OPPONENT_MS;
    }
    if (tc.moves_per_control == 0 && tc.increment_ms >= 0) {
        const long long share = own < tc.opponent_ms ? own / 36 : own / 26;
        return clamp_to_int(share + tc.increment_ms);
    }
    if (!tc.control_passed) {
        const int left = tc.moves_per_control - game_ply / 2 - (side == WHITE ? 1 : 0);
        if (left > 1) return clamp_to_int(own / left);
        // At the last move before the control spend a quarter. A count at or below 0
        // (moves made in force mode, a set-up mid-control) has passed the control too.
        tc.control_passed = 1;
        if (left == 1) return clamp_to_int(own / 4);
    }
    return clamp_to_int(own > tc.opponent_ms ? own / 16 : own / 25);
}

void xboard_loop() {
    LoopState st;
    char line[XBOARD_LINE_SIZE];
    char word[XBOARD_LINE_SIZE];
    for (;;) {
        std::fflush(stdout);
        if (!std::fgets(line, sizeof line, stdin)) return;
        if (line[0] == '\n' || std::sscanf(line, "%255s", word) != 1) continue;
        handle(st, line, word);
    }
}

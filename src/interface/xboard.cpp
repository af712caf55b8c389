#include "interface/xboard.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/cli_info.h"
#include "interface/xboard_report.h"
#include "interface/console.h"
#include "interface/edit.h"
#include "interface/move_entry.h"
#include "search/game.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "search/strength.h"
#include "search/think.h"

namespace {

constexpr std::size_t SETBOARD_TEXT = 9;    // "setboard" and one blank come before the record
constexpr long long SECONDS_CAP = 1000000000000LL;  // whole seconds read beyond this count as this
constexpr int MS_DIGITS = 3;                // decimals of a second that still count

int clamp_to_int(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

// The numbers of the loop's commands. A field that does not parse keeps the value it
// had, and the command's arithmetic is applied to that value.
struct LoopState {
    TimeControl tc;
    int ping_number = 0;
    long long level_increment_ms = 0;
    long long st_ms = 0;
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

// Seconds as the protocol gives them, whole or with decimals ("10", "0.5", "-1.25"),
// into milliseconds; decimals past the third are dropped. Reads the leading number of
// text as sscanf's %lld would (a sign, digits, then anything), so whole numbers read as
// before. false, and ms untouched, when text starts with no number.
bool read_seconds(const char* text, long long& ms) {
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long whole = 0, fraction = 0;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p, digits = true)
        whole = whole >= SECONDS_CAP ? SECONDS_CAP : whole * 10 + (*p - '0');
    if (*p == '.') {
        ++p;
        long long scale = 100;
        for (int n = 0; *p >= '0' && *p <= '9'; ++p, ++n, digits = true)
            if (n < MS_DIGITS) {
                fraction += (*p - '0') * scale;
                scale /= 10;
            }
    }
    if (!digits) return false;
    ms = (negative ? -1 : 1) * (whole * 1000 + fraction);
    return true;
}

// The seconds field of a command line such as "st %s" into ms; unchanged if it does not parse.
void read_seconds_field(const char* line, const char* pattern, long long& ms) {
    char field[XBOARD_LINE_SIZE];
    if (std::sscanf(line, pattern, field) == 1) read_seconds(field, ms);
}

bool is_file(char c) { return (c >= 'a' && c <= 'h') || (c >= 'A' && c <= 'H'); }
bool is_rank(char c) { return c >= '1' && c <= '8'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A word shaped like a coordinate move: two squares, then at most a promotion letter.
bool coordinate_move_form(std::string_view w) {
    if (w.size() != 4 && w.size() != 5) return false;
    if (!is_file(w[0]) || !is_rank(w[1]) || !is_file(w[2]) || !is_rank(w[3])) return false;
    return w.size() == 4 || is_letter(w[4]);
}

void set_side(int wanted) {
    if (pos.side != wanted) flip_side();
}

void print_features() {
    std::printf("feature name=0 myname=\"Tolvera II %s\"\n", TOLVERA_VERSION);
    std::fputs("feature setboard=1 playother=1 colors=0 reuse=0\n", stdout);
    std::fputs("feature analyze=0 ping=1 draw=0 variants=0\n", stdout);
    std::fputs("feature sigint=0 sigterm=0 ics=0 done=1\n", stdout);
}

// Characters read from standard input during a ponder search that the loop has not yet
// handled: a line, or the start of one, that will end the search.
std::string held;

// A held line is complete at its line end, or at the length of the loop's pieces.
bool held_line_complete() {
    return !held.empty() && (held.back() == '\n' || held.size() == XBOARD_LINE_SIZE - 1);
}

// The next line as fgets would read it into a buffer of XBOARD_LINE_SIZE, held
// characters first; false at the end of input.
bool read_line(char* line) {
    std::size_t n = 0;
    while (n < held.size() && n < XBOARD_LINE_SIZE - 1 && (n == 0 || line[n - 1] != '\n')) {
        line[n] = held[n];
        ++n;
    }
    held.erase(0, n);
    line[n] = '\0';
    if (n > 0 && (line[n - 1] == '\n' || n == XBOARD_LINE_SIZE - 1)) return true;
    return std::fgets(line + n, static_cast<int>(XBOARD_LINE_SIZE - n), stdin) != nullptr || n > 0;
}

bool is_ping(const char* line) {
    char word[XBOARD_LINE_SIZE];
    return std::sscanf(line, "%255s", word) == 1 && std::strcmp(word, "ping") == 0;
}

void answer_ping(LoopState& st, const char* line) {
    read_number(line, "ping %lld", st.ping_number);
    std::printf("pong %d\n", st.ping_number);
}

LoopState* pinged_state = nullptr;  // the loop's state while one of its searches runs

// The stop test's look at the input during a search of the loop. A search on the
// engine's own time stops at any input, which the loop reads after the move. A ponder
// search reads the lines as they come: a client may ping after each of our moves, and
// a ping changes nothing in the game, so it is answered at once and the search goes
// on; any other line ends the search and is held for the loop.
bool poll_input() {
    if (!limits.pondering) return input_ready() != 0;
    for (;;) {
        if (held_line_complete()) return true;
        if (!input_ready()) return false;
        const int c = std::getc(stdin);
        if (c == EOF) return true;  // the loop then meets the end of input
        held.push_back(static_cast<char>(c));
        if (!held_line_complete()) continue;
        if (!is_ping(held.c_str())) return true;
        answer_ping(*pinged_state, held.c_str());
        std::fflush(stdout);
        held.clear();
    }
}

void think_answering_pings(LoopState& st) {
    pinged_state = &st;
    input_hook = poll_input;
    think(limit_strength(level_limits()));
    input_hook = nullptr;
}

// One command line; word is its first word.
void handle(LoopState& st, char* line, char* word) {
    const std::string_view w = word;
    if (w == "protover") {
        print_features();
    } else if (w == "accepted" || w == "rejected" || w == "xboard") {
    } else if (w == "ping") {
        answer_ping(st, line);
    } else if (w == "setboard") {
        setup_fen(std::strlen(line) > SETBOARD_TEXT ? line + SETBOARD_TEXT : "");
    } else if (w == "edit") {
        edit_position();
    } else if (w == "quit") {
        quit_program();
    } else if (w == "undo") {
        if (pos.game_ply >= 1) take_back_move();
    } else if (w == "remove") {
        if (pos.game_ply >= 2) {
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
        think_answering_pings(st);
    } else if (w == "sd") {
        read_number(line, "sd %lld", depth_limit);
        time_limit = DEPTH_ONLY_TIME_LIMIT;
    } else if (w == "analyze") {
        // Declined in the features; the error tells a front end that asks anyway, which
        // would otherwise wait for analysis output for ever.
        std::fputs("Error (unknown command): analyze\n", stdout);
    } else if (w == "level") {
        char base[XBOARD_LINE_SIZE];  // minutes or minutes:seconds; the clocks arrive with "time"
        char increment[XBOARD_LINE_SIZE];
        long long moves = 0;
        const int fields = std::sscanf(line, "level %lld %255s %255s", &moves, base, increment);
        if (fields >= 1) st.tc.moves_per_control = clamp_to_int(moves);
        if (fields >= 3) read_seconds(increment, st.level_increment_ms);
        st.tc.increment_ms = clamp_to_int(st.level_increment_ms);
    } else if (w == "st") {
        read_seconds_field(line, "st %255s", st.st_ms);
        time_limit = clamp_to_int(st.st_ms);
    } else if (w == "otim") {
        read_number(line, "otim %lld", st.otim_cs);
        st.tc.opponent_ms = clamp_to_int(10LL * st.otim_cs);
    } else if (w == "time") {
        read_number(line, "time %lld", st.time_cs);
        time_limit = time_budget(st.tc, st.time_cs);
    } else if (w == "post") {
        post_thinking = 1;
    } else if (w == "nopost") {
        post_thinking = 0;
    } else if (w == "." || w == "pause" || w == "draw" || w == "rating" || w == "resume" || w == "?" ||
               w == "result" || w == "computer" || w == "random" || w == "name") {
        // "?" has already stopped the search it arrived during, like any input. The
        // game's result, the opponent's kind and name and the random hint change nothing
        // here, and an error for them would read as the failure of the next command.
    } else {
        const std::string received(w);  // move entry upper-cases the word in place
        if (enter_move(word)) {
            if (!force_mode) think_answering_pings(st);
        } else if (coordinate_move_form(received)) {
            std::printf("Illegal move: %s\n", received.c_str());
        } else {
            std::printf("Error (unknown command): %s\n", word);
        }
    }
}

}  // namespace


void xboard_loop() {
    set_report(xboard_report());
    LoopState st;
    char line[XBOARD_LINE_SIZE];
    char word[XBOARD_LINE_SIZE];
    held.clear();
    for (;;) {
        std::fflush(stdout);
        if (!read_line(line)) return;
        if (line[0] == '\n' || std::sscanf(line, "%255s", word) != 1) continue;
        handle(st, line, word);
    }
}

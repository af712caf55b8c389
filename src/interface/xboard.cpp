#include "interface/xboard.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "interface/book_setting.h"
#include "interface/cli_info.h"
#include "interface/xboard_report.h"
#include "interface/console.h"
#include "interface/edit.h"
#include "interface/resource_limits.h"
#include "interface/move_entry.h"
#include "interface/option_table.h"
#include "search/game.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/think.h"
#include "search/tt.h"
#include "interface/settings.h"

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
    // nps: the budget counted in nodes, this many to the second of it, instead of on the
    // clock; 0, the clock (a rate of 0 asks for processor time, which one searching
    // thread spends as fast as the clock runs). Until the next "new".
    int nodes_per_second = 0;
    bool analysing = false;      // from analyze to exit: the side to move is analysed, nothing played
    // The position has not been analysed since it changed, or its analysis was stopped
    // by a line: the loop analyses it before reading on.
    bool analysis_due = false;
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

// ---- Options and the book ------------------------------------------------------------

// One feature line per option of the table that the protocol offers.
void print_option_features() {
    for (const UciOption& o : option_table()) {
        if (o.xboard == XboardOffer::No) continue;
        std::printf("feature option=\"%s ", o.name);
        switch (o.type) {
        case OptionType::Spin: std::printf("-spin %d %d %d", option_default(o), o.min, o.max); break;
        case OptionType::Check: std::printf("-check %d", option_default(o)); break;
        case OptionType::Button: std::fputs("-button", stdout); break;
        case OptionType::String:
            std::printf("%s %s", o.xboard == XboardOffer::AsFile ? "-file" : "-string", option_default_text(o).c_str());
            break;
        }
        std::fputs("\"\n", stdout);
    }
}

// "option NAME=VALUE", or "option NAME" for a button, set through the option table.
void cmd_option(const char* line) {
    std::string text = std::strstr(line, "option") + std::strlen("option");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t start = text.find_first_not_of(' ');
    text.erase(0, start == std::string::npos ? text.size() : start);
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (const UciOption* o = find_option(name)) set_option(*o, value);
    else std::printf("Error (unknown option): %s\n", name.c_str());
}

void tell_user_error(const std::string& text) { std::printf("tellusererror %s\n", text.c_str()); }

// bk: the book's moves here and the chance of each being played, as lines that start
// with blanks and end with an empty one, which XBoard shows as they are.
void cmd_bk() {
    OpeningBook* book = book_in_play();
    const std::vector<BookMove> moves = book ? book->moves_here() : std::vector<BookMove>{};
    std::uint64_t total = 0;
    const std::vector<std::uint64_t> shares = OpeningBook::shares(moves, total);
    if (book == nullptr) std::fputs("  no book in use\n", stdout);
    else if (moves.empty()) std::fputs("  no book move in this position\n", stdout);
    char from[3], to[3];
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const BookMove& m = moves[i];
        std::printf("  %s%s", square_name(m.from, from), square_name(m.to, to));
        if (m.promotion != 0) std::putchar(protocol_piece_letters[m.promotion]);
        std::printf("  %3llu%%  (weight %d)\n", static_cast<unsigned long long>((shares[i] * 100 + total / 2) / total), m.weight);
    }
    std::fputs("\n", stdout);
}

// ---- Features -------------------------------------------------------------------------

void print_features() {
    std::printf("feature name=0 myname=\"Tolvera II %s\"\n", TOLVERA_VERSION);
    std::fputs("feature setboard=1 playother=1 colors=0 reuse=0\n", stdout);
    std::fputs("feature analyze=1 ping=1 draw=0 variants=0 memory=1 smp=1 nps=1\n", stdout);
    print_option_features();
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

void answer_ping(LoopState& st, const char* line) {
    read_number(line, "ping %lld", st.ping_number);
    std::printf("pong %d\n", st.ping_number);
}

LoopState* pinged_state = nullptr;  // the loop's state while one of its searches runs
bool analysis_running = false;       // the search running is an analysis

std::string_view first_word(std::string_view text) {
    const std::size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    const std::size_t end = text.find_first_of(" \t\r\n", start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Whether held text can still turn out to be a line asking for analysis: the start of
// its word, or the word and the start of the rest of its line.
bool may_ask_for_analysis(std::string_view text) {
    const std::string_view w = first_word(text);
    const bool word_ended = w.data() + w.size() < text.data() + text.size();
    return word_ended ? w == "analyze" : std::string_view("analyze").starts_with(w);
}

// Between searches the hint is checked against the position: it was kept from a line,
// and a line cut short by a stop may end in a move that is not legal. During an
// analysis it is the best root move so far, searched and so legal, and the move lists
// are the search's: nothing may generate into them.
enum class HintCheck { Legality, None };

void print_hint(HintCheck check) {
    const RootMove h = xboard_hint();
    if (h.from == 0) return;
    if (check == HintCheck::Legality) {
        tree.ply = 0;
        const MoveLookup found = find_move(h.from, h.to, h.promotion != 0 ? h.promotion : QUEEN);
        if (found.result != MoveFound::Legal || tree.moves[found.index].promotion != h.promotion) return;
    }
    std::fputs("Hint: ", stdout);
    print_protocol_move(h.from, h.to, h.promotion);
    std::fputs("\n", stdout);
}

// A whole line that arrived during a search, answered where it stands while the search
// goes on; false when it is for the loop, and ends the search. A line asking for
// analysis is dropped during the engine's own search and during an analysis; it ends
// a search on the opponent's time, which no front end waits for. A client may ping
// after each of our moves; an analysis also answers a hint and "." (its status). None
// of them changes the game.
bool answered_during_search(const std::string& line) {
    const std::string_view w = first_word(line);
    if (w == "analyze") return !limits.pondering;
    if (!limits.pondering && !analysis_running) return false;
    if (w == "ping") answer_ping(*pinged_state, line.c_str());
    else if (w == "hint" && analysis_running) print_hint(HintCheck::None);
    else if (w == "." && analysis_running) print_analysis_status();
    else return false;
    std::fflush(stdout);
    return true;
}

// The stop test's look at the input during a search of the loop. A search on the
// engine's own time stops at any input, which the loop reads after the move, unless
// it asks for analysis. A ponder search and an analysis read the lines as they come;
// the lines answered in place leave them running, any other line ends them and is
// held for the loop.
bool poll_input() {
    const bool own_search = !limits.pondering && !analysis_running;
    for (;;) {
        if (held_line_complete()) return true;
        if (own_search && !held.empty() && !may_ask_for_analysis(held)) return true;
        if (!input_ready()) return false;
        const int c = std::getc(stdin);
        if (c == EOF) return true;  // the loop then meets the end of input
        held.push_back(static_cast<char>(c));
        if (!held_line_complete()) continue;
        if (!answered_during_search(held)) return true;
        held.clear();
    }
}

// The limits of a game search: the level's and the book's, with the budget counted in
// nodes once the front end gave a node rate (a depth-only search has no budget to
// count), then weakened to the strength level, which keeps the tighter node limit.
SearchLimits game_limits(const LoopState& st) {
    SearchLimits l = playing_limits();
    if (st.nodes_per_second > 0 && l.time_ms != DEPTH_ONLY_TIME_LIMIT) {
        const long long nodes_budget = std::max(0LL, static_cast<long long>(l.time_ms)) * st.nodes_per_second / 1000;
        l.node_limit = std::max(1LL, nodes_budget);
        l.time_ms = DEPTH_ONLY_TIME_LIMIT;
    }
    return limit_strength(l);
}

void think_answering_pings(LoopState& st) {
    pinged_state = &st;
    const auto outside = input_hook;
    input_hook = poll_input;
    think(game_limits(st));
    input_hook = outside;
}

// One analysis of the side to move: iterations without a deadline, shown from the
// first, until a line stops it or it ends by itself (a mate found, the depth limit
// reached). It plays nothing, and its result is only what it showed.
void analyse(LoopState& st) {
    st.analysis_due = false;
    tree.ply = 0;
    const std::vector<Move> root_moves = legal_moves();
    start_analysis_status(root_moves);
    SearchLimits l;
    l.time_ms = DEPTH_ONLY_TIME_LIMIT;
    l.depth = depth_limit;
    set_report(xboard_analysis_report());
    pinged_state = &st;
    analysis_running = true;
    const auto outside = input_hook;
    input_hook = poll_input;
    search_position(l);
    input_hook = outside;
    analysis_running = false;
    set_report(xboard_report());
    end_analysis_status();
    // After the line that stopped it the position is analysed afresh; one that ended by
    // itself waits for the position to change. With no legal move nothing ran.
    if (!root_moves.empty() && search_thread.abort) st.analysis_due = true;
}

// After every command that changes the position or the side to move.
void position_changed(LoopState& st) {
    forget_xboard_hint();
    st.analysis_due = st.analysing;
}

void set_table_size(long long mb) {
    const int held_mb = held_hash_mb(mb);
    if (!tt_resize_mb(held_mb))
        std::printf("tellusererror Not enough memory for a table of %d MB; the table stays as it was\n", held_mb);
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
        position_changed(st);
    } else if (w == "edit") {
        edit_position();
        position_changed(st);
    } else if (w == "quit") {
        quit_program();
    } else if (w == "undo") {
        if (pos.game_ply >= 1) take_back_move();
        position_changed(st);
    } else if (w == "remove") {
        if (pos.game_ply >= 2) {
            take_back_move();
            take_back_move();
        }
        position_changed(st);
    } else if (w == "white") {
        set_side(WHITE);
        position_changed(st);
    } else if (w == "black") {
        set_side(BLACK);
        position_changed(st);
    } else if (w == "playother") {
        force_mode = 0;
    } else if (w == "new") {
        // A new game during analysis is analysed from its start.
        init_game();
        reset_level();
        force_mode = 0;
        st.tc.control_passed = 0;
        st.nodes_per_second = 0;
        position_changed(st);
    } else if (w == "easy") {
        ponder_enabled = 0;
    } else if (w == "hard") {
        ponder_enabled = 1;
    } else if (w == "force") {
        force_mode = 1;
    } else if (w == "go") {
        // Told to play, the engine leaves an analysis as exit would.
        st.analysing = false;
        force_mode = 0;
        think_answering_pings(st);
    } else if (w == "sd") {
        read_number(line, "sd %lld", depth_limit);
        time_limit = DEPTH_ONLY_TIME_LIMIT;
    } else if (w == "analyze") {
        // Already analysing (an analysis that ended by itself), it stays as it is.
        if (!st.analysing) st.analysing = st.analysis_due = true;
    } else if (w == "exit") {
        st.analysing = st.analysis_due = false;  // outside an analysis there is nothing to leave
    } else if (w == ".") {
        if (st.analysing) print_analysis_status();  // of the analysis that ended by itself
    } else if (w == "hint") {
        print_hint(HintCheck::Legality);
    } else if (w == "memory") {
        long long mb = 0;
        if (std::sscanf(line, "memory %lld", &mb) == 1) set_table_size(mb);
    } else if (w == "cores") {
        long long count = 0;
        if (std::sscanf(line, "cores %lld", &count) == 1) set_search_threads(held_thread_count(count));
    } else if (w == "nps") {
        read_number(line, "nps %lld", st.nodes_per_second);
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
    } else if (w == "option") {
        cmd_option(line);
    } else if (w == "bk") {
        cmd_bk();
    } else if (w == "post") {
        post_thinking = 1;
    } else if (w == "nopost") {
        post_thinking = 0;
    } else if (w == "pause" || w == "draw" || w == "rating" || w == "resume" || w == "?" ||
               w == "result" || w == "computer" || w == "random" || w == "name") {
        // "?" has already stopped the search it arrived during, like any input. The
        // game's result, the opponent's kind and name and the random hint change nothing
        // here, and an error for them would read as the failure of the next command.
    } else {
        const std::string received(w);  // move entry upper-cases the word in place
        if (enter_move(word, CheckNotice::Silent)) {
            position_changed(st);
            if (!force_mode && !st.analysing) think_answering_pings(st);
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
    // A search stops for a line the front end has sent, and never waits for one.
    const auto outside = input_hook;
    input_hook = [] { return input_ready() != 0; };
    option_refused = tell_user_error;
    LoopState st;
    char line[XBOARD_LINE_SIZE];
    char word[XBOARD_LINE_SIZE];
    held.clear();
    for (;;) {
        std::fflush(stdout);
        if (st.analysing && st.analysis_due) analyse(st);
        if (!read_line(line)) {
            input_hook = outside;
            return;
        }
        if (line[0] == '\n' || std::sscanf(line, "%255s", word) != 1) continue;
        handle(st, line, word);
    }
}

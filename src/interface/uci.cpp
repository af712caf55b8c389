#include "interface/uci.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "interface/book_setting.h"
#include "interface/cli_info.h"
#include "interface/console.h"
#include "interface/resource_limits.h"
#include "interface/option_table.h"
#include "interface/uci_input.h"
#include "interface/uci_report.h"
#include "search/game.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/strength.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"

namespace {

using Words = std::vector<std::string_view>;

// The input (uci_input.h) read a character at a time, so that text waiting on the
// descriptor is never hidden in a buffer the search's poll cannot see, and a line that
// has only half arrived is kept until its end comes instead of blocking the search.
class LineReader {
public:
    // The next whole line (without its line end), waiting for it; false at the end of input.
    bool read_line(std::string& out) {
        for (;;) {
            if (take_line(out)) return true;
            if (ended_) return finish(out);
            pull();
        }
    }
    // A whole line if one has arrived, without waiting; sets ended() at the end of input.
    bool poll_line(std::string& out) {
        while (!take_line(out)) {
            if (ended_) return finish(out);
            if (!uci_input_ready()) return false;
            pull();
        }
        return true;
    }
    bool ended() const { return ended_ && partial_.empty(); }

private:
    // One character, or the end of input. The poll calls it only when the descriptor
    // is readable, so that it does not block there.
    void pull() {
        const int c = uci_input_char();
        if (c == EOF) {
            ended_ = true;
            return;
        }
        if (c == '\n') {
            complete_ = true;
            return;
        }
        if (partial_.size() < UCI_LINE_CAPACITY) partial_.push_back(static_cast<char>(c));
        else too_long_ = true;
    }
    bool take_line(std::string& out) {
        if (!complete_) return false;
        complete_ = false;
        if (too_long_) {
            too_long_ = false;
            partial_.clear();
            std::printf("info string line longer than %zu characters ignored\n", UCI_LINE_CAPACITY);
            std::fflush(stdout);
            out.clear();
            return true;
        }
        out.swap(partial_);
        partial_.clear();
        if (!out.empty() && out.back() == '\r') out.pop_back();
        return true;
    }
    // A last line without its line end still counts.
    bool finish(std::string& out) {
        if (partial_.empty() || too_long_) return false;
        out.swap(partial_);
        partial_.clear();
        return true;
    }
    std::string partial_;
    bool complete_ = false;
    bool ended_ = false;
    bool too_long_ = false;
};

LineReader reader;

Words split(std::string_view line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The words of a line from its command on. A line that starts with words the protocol
// does not know is read from the first word it knows ("xyzzy isready" is "isready"),
// as the protocol asks; a line with no such word is empty.
Words from_command(Words words) {
    static constexpr std::string_view COMMAND_WORDS[] = {"uci",      "debug",      "isready", "setoption",
                                                         "register", "ucinewgame", "position", "go",
                                                         "stop",     "ponderhit",  "quit"};
    const auto known = [](std::string_view w) {
        return std::find(std::begin(COMMAND_WORDS), std::end(COMMAND_WORDS), w) != std::end(COMMAND_WORDS);
    };
    words.erase(words.begin(), std::find_if(words.begin(), words.end(), known));
    return words;
}

bool same_word(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A decimal number held within [lo, hi]; fallback when the word is not a number.
long long number(std::string_view word, long long lo, long long hi, long long fallback) {
    const std::string text(word);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return fallback;
    if (errno == ERANGE) v = text[0] == '-' ? lo : hi;
    return std::clamp(v, lo, hi);
}

void say(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void info_string(const std::string& text) {
    std::printf("info string %s\n", text.c_str());
    std::fflush(stdout);
}

// ---- Options ------------------------------------------------------------------------

struct Options {
    int hash_mb = TT_DEFAULT_MB;
    int multipv = 1;
};
Options options;

void uci_refusal(const std::string& text) { info_string(text); }

void set_book_option(const std::string& path) {
    const BookLoad load = set_book_file(path);
    if (load.refusal != BookRefusal::None) option_refused(book_refusal_text(load, path));
}

}  // namespace

const std::vector<UciOption>& option_table() {
    static const std::vector<UciOption> table = {
        {"Hash", OptionType::Spin, TT_DEFAULT_MB, MIN_HASH_MB, MAX_HASH_MB, [] { return options.hash_mb; },
         [](int mb) {
             if (tt_resize_mb(mb)) options.hash_mb = mb;
             else info_string("not enough memory for a table of " + std::to_string(mb) + " MB; the table stays as it was");
         }},
        {"Clear Hash", OptionType::Button, 0, 0, 0, nullptr, [](int) { clear_tables(); }, XboardOffer::Yes},
        // Front ends send it to say whether they will ponder; the engine ponders only
        // when told "go ponder", so there is nothing to keep.
        {"Ponder", OptionType::Check, 0, 0, 1, nullptr, [](int) {}},
        {"MultiPV", OptionType::Spin, 1, 1, MULTIPV_CAPACITY, [] { return options.multipv; },
         [](int lines) { options.multipv = lines; }},
        {"Threads", OptionType::Spin, 1, 1, max_search_threads(), [] { return search_threads; },
         [](int count) { set_search_threads(count); }},
        // The book given on the command line is the default, so that a front end that
        // sends every option's default when it restarts the engine keeps it.
        {.name = "OwnBook", .type = OptionType::Check, .max = 1, .set = [](int on) { own_book = on != 0; },
         .xboard = XboardOffer::Yes, .default_now = [] { return book_by_default.empty() ? 0 : 1; }},
        {.name = "BookFile", .type = OptionType::String, .xboard = XboardOffer::AsFile, .set_text = set_book_option,
         .default_text = [] { return book_by_default.c_str(); }},
        // Strength levels for people: the searches that go starts are weakened to the
        // level (search/strength.h) while the check is on.
        {.name = "UCI_LimitStrength", .type = OptionType::Check, .max = 1,
         .set = [](int on) { strength.limited = on != 0; }, .xboard = XboardOffer::Yes},
        {.name = "UCI_Elo", .type = OptionType::Spin, .default_value = STRENGTH_MAX_ELO, .min = STRENGTH_MIN_ELO,
         .max = STRENGTH_MAX_ELO, .current = [] { return strength.elo; }, .set = [](int elo) { strength.elo = elo; },
         .xboard = XboardOffer::Yes},
    };
    return table;
}

int option_default(const UciOption& o) { return o.default_now ? o.default_now() : o.default_value; }

std::string option_default_text(const UciOption& o) {
    const char* text = o.default_text ? o.default_text() : "";
    return *text ? text : "<empty>";
}

const UciOption* find_option(std::string_view name) {
    for (const UciOption& o : option_table())
        if (same_word(name, o.name)) return &o;
    return nullptr;
}

void set_option(const UciOption& o, const std::string& value) {
    switch (o.type) {
    case OptionType::Spin: o.set(static_cast<int>(number(value, o.min, o.max, o.current()))); break;
    case OptionType::Check: o.set(same_word(value, "true") || value == "1" ? 1 : 0); break;
    case OptionType::Button: o.set(0); break;
    case OptionType::String: o.set_text(value == "<empty>" ? std::string() : value); break;
    }
}

void (*option_refused)(const std::string& text) = [](const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
};

namespace {

void print_options() {
    for (const UciOption& o : option_table()) {
        switch (o.type) {
        case OptionType::Spin:
            std::printf("option name %s type spin default %d min %d max %d\n", o.name, option_default(o), o.min, o.max);
            break;
        case OptionType::Check:
            std::printf("option name %s type check default %s\n", o.name, option_default(o) ? "true" : "false");
            break;
        case OptionType::Button:
            std::printf("option name %s type button\n", o.name);
            break;
        case OptionType::String:
            std::printf("option name %s type string default %s\n", o.name, option_default_text(o).c_str());
            break;
        }
    }
}

// "setoption name N... [value V...]": names of several words, compared without case.
void cmd_setoption(const Words& w) {
    std::size_t i = 1;
    if (i >= w.size() || !same_word(w[i], "name")) return;
    std::string name, value;
    bool in_value = false;
    for (++i; i < w.size(); ++i) {
        if (!in_value && same_word(w[i], "value")) {
            in_value = true;
            continue;
        }
        std::string& target = in_value ? value : name;
        if (!target.empty()) target += ' ';
        target += w[i];
    }
    if (const UciOption* o = find_option(name)) set_option(*o, value);
    else info_string("unknown option: " + name);
}

// ---- Position -----------------------------------------------------------------------

// The move of the side to move that a coordinate word names (promotion letter in
// either case, none for a queen), made on the board; false when it is not legal.
bool play_coordinate_move(std::string_view word) {
    if (word.size() < 4 || word.size() > 5 || pos.game_ply >= MAX_GAME_MOVES) return false;
    const auto square = [](char file, char rank) {
        if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
        return square_of(file - 'a' + 1, rank - '0');
    };
    const int from = square(word[0], word[1]), to = square(word[2], word[3]);
    if (from == 0 || to == 0) return false;
    int promotion = QUEEN;
    if (word.size() == 5) {
        promotion = piece_kind_from_letter(word[4]);
        if (promotion < KNIGHT || promotion > QUEEN) return false;
    }
    tree.ply = 0;
    const MoveLookup found = find_move(from, to, promotion);
    if (found.result != MoveFound::Legal) return false;
    // A promotion letter after a move that does not promote names no move.
    if (tree.moves[found.index].promotion == 0 && word.size() == 5) return false;
    make_move(found.index);
    tree.ply = 0;
    return true;
}

void cmd_position(const Words& w) {
    if (w.size() < 2) return;
    std::size_t i = 2;
    static Position before;  // large: kept out of the stack
    before = pos;
    if (w[1] == "startpos") {
        set_start_position();
    } else if (w[1] == "fen") {
        std::string fen;
        for (; i < w.size() && w[i] != "moves"; ++i) {
            if (!fen.empty()) fen += ' ';
            fen += w[i];
        }
        if (!setup_fen(fen.c_str(), FenRefusal::KeepPosition, FenTables::Keep)) {
            set_root_position(before);
            info_string("illegal position refused: " + fen);
            return;
        }
    } else {
        return;
    }
    if (i < w.size() && w[i] == "moves") {
        for (++i; i < w.size(); ++i) {
            if (!play_coordinate_move(w[i])) {
                set_root_position(before);
                info_string("illegal move refused: " + std::string(w[i]) + "; the position stays as it was");
                return;
            }
        }
    }
    tree.list_start[0] = 0;
    tree.ply = 0;
}

// ---- Searching ----------------------------------------------------------------------

struct SearchState {
    bool running = false;
    bool waiting = false;   // infinite or ponder: bestmove only after stop (or ponderhit)
    bool pondering = false; // a ponder search not yet turned into the real one
    bool stopped = false;   // stop or ponderhit arrived, or the input ended
    bool quit = false;
    int budget_ms = 0;      // the real search's budget, used from ponderhit on
    std::vector<std::string> deferred;  // setoption lines: they apply to the next search
};
SearchState search_state;

[[noreturn]] void leave(int status) {
    std::fflush(stdout);
    free_tables();
    if (exit_hook) exit_hook(status);
    std::exit(status);
}

// A command that arrived while a search runs, or while a finished one waits for stop.
// True when it ends the search.
bool handle_during_search(const std::string& line) {
    const Words w = from_command(split(line));
    if (w.empty()) return false;
    if (w[0] == "isready") {
        say("readyok\n");
    } else if (w[0] == "stop") {
        search_state.stopped = true;
        return true;
    } else if (w[0] == "ponderhit") {
        if (search_state.pondering) {
            search_state.pondering = false;
            search_state.waiting = false;
            if (!search_state.running) {
                search_state.stopped = true;
                return true;
            }
            start_budget(search_state.budget_ms);
        }
    } else if (w[0] == "quit") {
        search_state.quit = true;
        search_state.stopped = true;
        return true;
    } else if (w[0] == "setoption") {
        search_state.deferred.push_back(line.substr(static_cast<std::size_t>(w[0].data() - line.data())));
    }
    // Everything else (position, go ...) has no place during a search.
    return false;
}

// The stop test's look at the input under this protocol: commands are read and
// answered as they come; only stop, quit and the end of input end the search.
bool poll_during_search() {
    std::string line;
    while (reader.poll_line(line))
        if (handle_during_search(line)) return true;
    if (reader.ended()) {
        search_state.quit = true;
        return true;
    }
    return false;
}

// A budget from the clock fields, by the same rule as the xboard clocks.
int clock_budget(long long own_ms, long long opponent_ms, long long increment_ms, long long moves_to_go) {
    TimeControl tc;
    tc.increment_ms = static_cast<int>(increment_ms);
    tc.opponent_ms = static_cast<int>(std::min<long long>(opponent_ms, INT_MAX));
    if (moves_to_go > 0) {
        // The rule counts the moves left from the control's size and the game so far.
        const long long per_control = moves_to_go + pos.game_ply / 2 + (pos.side == WHITE ? 1 : 0);
        tc.moves_per_control = static_cast<int>(std::min<long long>(per_control, INT_MAX));
    }
    return time_budget(tc, static_cast<int>(std::min<long long>(own_ms / 10, INT_MAX)));
}

void print_bestmove(const RootResult& result);

// What a go command asks for, as read from its words.
struct GoCommand {
    long long wtime = -1, btime = -1, winc = 0, binc = 0, movestogo = 0, movetime = -1;
    long long depth = 0, nodes = 0, mate = 0;
    bool infinite = false, ponder = false;
    std::vector<RootMove> search_moves;  // the legal ones of those named, in their order
};

GoCommand parse_go(const Words& w) {
    constexpr long long MAX_MS = 1LL << 40;
    GoCommand go;
    for (std::size_t i = 1; i < w.size(); ++i) {
        const std::string_view key = w[i];
        const std::string_view arg = i + 1 < w.size() ? w[i + 1] : std::string_view{};
        const auto take = [&](long long& target, long long lo, long long hi) {
            target = number(arg, lo, hi, target);
            if (!arg.empty()) ++i;
        };
        if (key == "wtime") take(go.wtime, 0, MAX_MS);
        else if (key == "btime") take(go.btime, 0, MAX_MS);
        else if (key == "winc") take(go.winc, 0, INT_MAX / 2);
        else if (key == "binc") take(go.binc, 0, INT_MAX / 2);
        else if (key == "movestogo") take(go.movestogo, 0, 100000);
        else if (key == "movetime") take(go.movetime, 0, INT_MAX);
        else if (key == "depth") take(go.depth, 1, FULL_WIDTH_PLY_LIMIT);
        else if (key == "nodes") take(go.nodes, 1, LLONG_MAX / 2);
        else if (key == "mate") take(go.mate, 1, FULL_WIDTH_PLY_LIMIT / 2);
        else if (key == "infinite") go.infinite = true;
        else if (key == "ponder") go.ponder = true;
        else if (key == "searchmoves") {
            // Moves up to the next keyword; those that are not legal here are dropped.
            while (i + 1 < w.size() && w[i + 1].size() >= 4 && w[i + 1].size() <= 5 && w[i + 1][0] >= 'a' &&
                   w[i + 1][0] <= 'h' && w[i + 1][1] >= '1' && w[i + 1][1] <= '8') {
                ++i;
                if (play_coordinate_move(w[i])) {
                    const HistoryEntry& last = pos.game_history[pos.game_ply - 1];
                    go.search_moves.push_back({last.from, last.to, last.promotion});
                    take_back();
                    tree.ply = 0;
                }
            }
        }
    }
    return go;
}

// The time the search may use: the time asked for, or a share of our clock by the
// xboard clocks' rule, or no clock at all when only depth, nodes or a mate limit it.
int go_budget(const GoCommand& go) {
    const long long own = pos.side == WHITE ? go.wtime : go.btime;
    const long long opponent = pos.side == WHITE ? go.btime : go.wtime;
    const long long increment = pos.side == WHITE ? go.winc : go.binc;
    if (go.movetime >= 0) return movetime_budget(go.movetime);
    if (own >= 0) return clock_budget(own, opponent < 0 ? 0 : opponent, increment, go.movestogo);
    if (go.depth > 0 || go.nodes > 0 || go.mate > 0) return DEPTH_ONLY_TIME_LIMIT;
    return DEFAULT_TIME_LIMIT;  // a bare "go": the engine's own level
}

// Runs the search that go asked for and answers it with bestmove: at once when it
// ends, or, for infinite and ponder searches, once stop (or ponderhit) has come.
void run_go(const GoCommand& go, int budget) {
    SearchLimits limits;  // this search's, handed to it whole
    for (const RootMove& m : go.search_moves)
        if (limits.only_count < ROOT_MOVES_CAPACITY) limits.only_moves[limits.only_count++] = m;
    limits.depth = go.depth > 0 ? static_cast<int>(go.depth)
                : go.mate > 0  ? static_cast<int>(2 * go.mate + 1)
                               : DEFAULT_DEPTH_LIMIT;
    limits.node_limit = go.nodes;
    limits.fixed_time = go.movetime >= 0;
    limits.multipv = options.multipv;
    // The book plays a game's moves; a search asked for analysis (infinite, a mate,
    // chosen moves) or on the opponent's time searches.
    if (!go.infinite && !go.ponder && go.mate == 0 && go.search_moves.empty()) limits.book = book_in_play();
    limits = limit_strength(limits);

    search_state = SearchState{};
    search_state.waiting = go.infinite || go.ponder;
    search_state.pondering = go.ponder;
    search_state.budget_ms = budget;
    limits.time_ms = go.infinite || go.ponder ? DEPTH_ONLY_TIME_LIMIT : budget;

    search_state.running = true;
    input_hook = poll_during_search;
    const RootResult result = search_position(limits);
    input_hook = nullptr;
    search_state.running = false;

    // A search that must wait for stop does so even when it ended by itself.
    std::string line;
    while (search_state.waiting && !search_state.stopped) {
        if (!reader.read_line(line)) {
            search_state.quit = true;
            break;
        }
        handle_during_search(line);
    }
    if (search_state.quit) leave(0);
    print_bestmove(result);
    // Options sent during the search (a new table size, another thread count) take
    // effect now, between searches.
    for (const std::string& deferred : search_state.deferred) cmd_setoption(split(deferred));
}

void cmd_go(const Words& w) {
    const GoCommand go = parse_go(w);
    run_go(go, go_budget(go));
}

void print_bestmove(const RootResult& result) {
    if (result.best < 0) {
        say("bestmove (none)\n");
        return;
    }
    const Move& m = tree.moves[result.best];
    std::fputs("bestmove ", stdout);
    print_protocol_move(m.from, m.to, m.promotion);
    if (result.ponder.from != 0) {
        std::fputs(" ponder ", stdout);
        print_protocol_move(result.ponder.from, result.ponder.to, result.ponder.promotion);
    }
    say("\n");
}

// The keys stay as they were drawn at start, so that a game searches alike whether it
// is the first of the process or not.
void cmd_ucinewgame() {
    set_start_position();
    clear_tables();
}

void cmd_uci() {
    std::printf("id name Tolvera II %s\n", TOLVERA_VERSION);
    std::fputs("id author the Tolvera developers\n", stdout);
    print_options();
    say("uciok\n");
}

}  // namespace

void uci_loop(bool answer_uci) {
    set_report(uci_report());
    option_refused = uci_refusal;
    if (answer_uci) cmd_uci();
    std::string line;
    while (reader.read_line(line)) {
        const Words w = from_command(split(line));
        if (w.empty()) continue;
        const std::string_view c = w[0];
        if (c == "uci") cmd_uci();
        else if (c == "isready") say("readyok\n");
        else if (c == "ucinewgame") cmd_ucinewgame();
        else if (c == "position") cmd_position(w);
        else if (c == "go") cmd_go(w);
        else if (c == "setoption") cmd_setoption(w);
        else if (c == "quit") leave(0);
        // stop and ponderhit with no search running, debug and register are ignored.
        std::fflush(stdout);
    }
    leave(0);
}

void uci_reset() {
    reader = LineReader{};
    search_state = SearchState{};
    if (options.hash_mb != TT_DEFAULT_MB) tt_resize_mb(TT_DEFAULT_MB);
    options = Options{};
    own_book = false;
    book_by_default.clear();
    set_book_file("");
    strength = StrengthLevel{};
    input_hook = nullptr;
}

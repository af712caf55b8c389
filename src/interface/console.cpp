#include "interface/console.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "eval/eval.h"
#include "interface/book_setting.h"
#include "interface/console_report.h"
#include "interface/edit.h"
#include "interface/move_entry.h"
#include "interface/player_words.h"
#include "interface/san.h"
#include "search/game.h"
#include "interface/test_suite.h"
#include "interface/uci.h"
#include "interface/xboard.h"
#include "position/board.h"
#include "position/keys.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "search/report.h"
#include "search/strength.h"
#include "search/think.h"
#include "interface/settings.h"

namespace {

constexpr int AUTO_PLAY_MOVES = 30;
constexpr int DEPTH_LEVEL = 13;  // the N level that asks for a depth instead of seconds

// An optional sign and the leading digits, as the level prompts take them; 0 when the
// text does not start with a number. Figures beyond an int are held at its limits.
int leading_int(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return 0;
    const long long v = std::strtoll(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A count of seconds as a millisecond budget, held inside an int.
int seconds_to_ms(int seconds) {
    const long long ms = 1000LL * seconds;
    return ms > INT_MAX ? INT_MAX : ms < INT_MIN ? INT_MIN : static_cast<int>(ms);
}

void cmd_xboard() {
    xboard_mode = 1;
    // The prompt printed before the front end's first line has no line end of its
    // own; end it here, or the first feature line would not start a line.
    std::fputs("\n", stdout);
    xboard_loop();
}

void cmd_uci() {
    // As for XBOARD: the prompt's line is ended, so that "id name" starts a line.
    std::fputs("\n", stdout);
    uci_loop(true);
}

void cmd_new() {
    init_game();
    reset_level();
}

void cmd_eval() {
    tree.ply = 0;
    std::printf("Evaluacion: %d\n", evaluate(-INFINITE_SCORE, INFINITE_SCORE));
}

void cmd_take_back() {
    // The first half-move of a game stays: R needs two entries to take one back.
    if (pos.game_ply > 1) take_back_move();
    print_side_banner();
}

void cmd_go() {
    force_mode = 0;
    think(limit_strength(playing_limits()));
}

void cmd_auto() {
    force_mode = 0;
    for (int i = 0; i < AUTO_PLAY_MOVES; ++i) think(limit_strength(playing_limits()));
}

void cmd_dos() {
    force_mode = !force_mode;
    std::fputs(force_mode ? " Jugador-Jugador SI" : " Jugador-Jugador NO", stdout);
}

struct ConsoleCommand {
    std::string_view word;
    void (*run)();
};

// Compared in this order with the whole upper-cased line; the first equal word wins.
constexpr ConsoleCommand console_commands[] = {
    {"XBOARD", cmd_xboard},
    {"UCI", cmd_uci},
    {"Q", quit_program},
    {"QUIT", quit_program},
    {"EXIT", quit_program},
    {"HELP", print_help},
    {"AYUDA", print_help},
    {"TEST", run_test_suite},
    {"LM", list_moves},
    {"NEW", cmd_new},
    {"EDIT", edit_position},
    {"EVAL", cmd_eval},
    {"D", print_side_banner},
    {"R", cmd_take_back},
    {"C", flip_side},
    {"GO", cmd_go},
    {"AUTO", cmd_auto},
    {"DOS", cmd_dos},
    {"N", set_level},
};

void console_move(char* line, const char* typed) {
    const int made = enter_typed_move(line, typed);
    if (made <= 0) {
        if (made == 0) std::fputs("Jugada ilegal o Comando no reconocido\n", stdout);
        return;
    }
    if (force_mode) return;
    print_side_banner();
    think(limit_strength(playing_limits()));
}

}  // namespace

bool read_typed_line(const char* prompt, char* buf, std::size_t size) {
    std::fputs(prompt, stdout);
    // Flushed so that a program at the other end of a pipe sees the prompt (and all
    // the output before it) before it answers; a terminal sees the same bytes.
    std::fflush(stdout);
    // The end of input ends the program as QUIT does: there is no further line to act on.
    if (!std::fgets(buf, static_cast<int>(size), stdin)) quit_program();
    std::size_t n = std::strlen(buf);
    if (n > 0 && buf[n - 1] == '\n') {
        buf[--n] = '\0';
        // A CR LF line end, as terminals and front ends elsewhere send it, ends the
        // line as LF alone does.
        if (n > 0 && buf[n - 1] == '\r') buf[--n] = '\0';
        return true;
    }
    // A line longer than the buffer is cut: the rest of it is read and discarded,
    // so it cannot come back as a command line of its own.
    int c;
    bool cut = false;
    while ((c = std::getc(stdin)) != EOF && c != '\n') cut = cut || c != '\r';
    return !cut;
}

void upper_case(char* text) {
    for (; *text != '\0'; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

char* read_command_line(const char* prompt, char* buf, std::size_t size) {
    read_typed_line(prompt, buf, size);
    upper_case(buf);
    return buf;
}


void set_level() {
    char buf[LEVEL_LINE_SIZE];
    const int level = leading_int(read_command_line(" Nivel: ", buf, sizeof buf));
    if (level == DEPTH_LEVEL) {
        depth_limit = leading_int(read_command_line(" Ply: ", buf, sizeof buf));
        time_limit = DEPTH_ONLY_TIME_LIMIT;
        return;
    }
    time_limit = seconds_to_ms(level);
    std::printf("Nivel= %d segundos\n", level);
}

void list_moves() {
    // Take-backs after the engine's move can leave the ply below 0; no list starts there.
    const int p = tree.ply < 0 ? 0 : tree.ply;
    const int s = tree.list_start[p];
    std::printf("\n Lista de movimientos, hay %d \n", tree.move_count - s);
    std::printf("\n Lista de movimientos, hay %d \n", tree.list_start[p + 1] - s);
    for (int i = s; i < tree.move_count; ++i) {
        std::printf(" %d  ", i);
        std::fputs(console_move_text(tree.moves[i]).c_str(), stdout);
        std::printf(" %d  \n", tree.moves[i].score);
    }
    std::fputs("\n", stdout);
}

void print_help() {
    std::fputs("                                                 \n"
               " q, quit, exit    = exit program\n"
               " e2e4, e7e8q      = do a move\n"
               " new              = new game\n"
               " d                = print board\n"
               " auto             = auto-play 30 move\n"
               " test             = test diverse positions 60 s, \n"
               " r                = undo a move\n"
               " c                = change color to play\n"
               " dos              = player-player\n"
               " go               = computer play\n"
               " n                = level (1=10s, 2=20s.. 13=ply\n"
               "                                                 \n"
               " tablero          = dibuja el tablero\n"
               " jugadas          = lista las jugadas de la partida\n"
               " fen              = escribe la posicion en FEN\n"
               " fen FEN          = pone la posicion FEN\n"
               " pgn              = escribe la partida en PGN\n"
               " guardar FICHERO  = guarda la partida en PGN en FICHERO\n"
               " libro FICHERO    = juega con el libro de aperturas FICHERO; libro no = sin libro\n",
               stdout);
    std::printf(" fuerza N, max    = juega a N Elo (%d a %d), o con toda su fuerza\n", STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
}

void flip_side() {
    pos.side = -pos.side;
    pos.hash_key ^= side_change_key;
    // The en passant square was the other side's to use: left standing, the side that
    // made the double step would be offered a capture of its own pawn.
    if (pos.ep_square != 0) {
        pos.hash_key ^= ep_keys[pos.ep_square];
        pos.ep_square = 0;
    }
}

void (*exit_hook)(int status) = nullptr;

void take_back_move() {
    // take_back hands the move to the other side; after C (or white/black) that is not
    // the side that made the move, and the captured piece would come back in the
    // mover's colour. The piece on the move's target square tells who moved.
    const HistoryEntry& last = pos.game_history[pos.game_ply - 1];
    pos.side = pos.board[last.to] > 0 ? BLACK : WHITE;
    take_back();
}

void quit_program() {
    free_tables();
    if (exit_hook) exit_hook(1);
    std::exit(1);
}

void console_loop() {
    set_report(console_report());
    print_side_banner();
    char typed[CONSOLE_LINE_SIZE];
    char line[CONSOLE_LINE_SIZE];
    for (;;) {
        const bool whole = read_typed_line("Su jugada: ", typed, sizeof typed);
        // The words compare upper-cased; a FEN record, a file name and an algebraic
        // move are read from the line as typed.
        std::memcpy(line, typed, sizeof line);
        upper_case(line);
        const ConsoleCommand* command = nullptr;
        for (const ConsoleCommand& c : console_commands)
            if (c.word == line) {
                command = &c;
                break;
            }
        if (command) command->run();
        else if (!run_player_word(line, typed, whole)) console_move(line, typed);
    }
}

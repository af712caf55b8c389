#include "interface/player_words.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "interface/book_setting.h"
#include "interface/console.h"
#include "search/report.h"
#include "interface/game_record.h"
#include "interface/move_entry.h"
#include "interface/san.h"
#include "position/board.h"
#include "position/fen.h"
#include "search/game.h"
#include "search/strength.h"

namespace {

// The text after a word and its blanks, or null when the line is not that word
// (alone or followed by a blank).
const char* argument_of(std::string_view word, const char* upper_line, const char* typed) {
    const std::size_t n = word.size();
    if (std::strncmp(upper_line, word.data(), n) != 0) return nullptr;
    // Without this test a longer word would pass for a shorter one: "PGNX" has 'X' at index 3, so
    // it is not PGN.
    if (upper_line[n] != '\0' && upper_line[n] != ' ') return nullptr;
    // An index found in upper_line is used in typed, so the two must match character for
    // character. A word alone gives an empty string, not null, which lets callers tell a missing
    // argument from another word.
    const char* rest = typed + n;
    while (*rest == ' ') ++rest;
    return rest;
}

void setup_typed_fen(const char* record) {
    if (!setup_fen(record, FenRefusal::KeepPosition)) {
        // The refusal setboard gives; the game stays as it was.
        std::fputs("tellusererror Illegal position\n", stdout);
        return;
    }
    print_side_banner();
}

void save_game(const char* path) {
    const std::string pgn = game_pgn(read_game_record());
    if (!write_text_file(path, pgn)) {
        std::printf("No se pudo guardar la partida en %s: %s\n", path, std::strerror(errno));
        return;
    }
    std::printf("Partida guardada en %s\n", path);
}

// Why the book was not taken, in the console's words.
std::string book_refusal_reason(const BookLoad& load) {
    switch (load.refusal) {
    case BookRefusal::None: break;
    case BookRefusal::CannotOpen: return std::string("no se puede abrir (") + std::strerror(load.error_number) + ")";
    case BookRefusal::ReadFailed: return std::string("no se puede leer (") + std::strerror(load.error_number) + ")";
    case BookRefusal::NotAFile: return "no es un fichero normal";
    case BookRefusal::Empty: return "el fichero esta vacio";
    case BookRefusal::TooLarge:
        return "es demasiado grande (mas de " + std::to_string(BOOK_MAX_BYTES >> 20) + " MB, o mas que la memoria libre)";
    case BookRefusal::Truncated:
        return "esta cortado (" + std::to_string(load.bytes) + " bytes, no son entradas enteras de 16 bytes)";
    case BookRefusal::Unsorted: return "no es un libro polyglot (sus claves no estan en orden)";
    }
    return "";
}

// LIBRO FICHERO: that book, and play from it; LIBRO NO: no book.
void use_book(const char* path) {
    std::string word(path);
    upper_case(word.data());
    if (word == "NO") {
        own_book = false;
        set_book_file("");
        std::fputs("Sin libro de aperturas\n", stdout);
        return;
    }
    const BookLoad load = set_book_file(path);
    if (load.refusal != BookRefusal::None) {
        own_book = false;
        std::printf("No se pudo usar el libro %s: %s; se juega sin libro\n", path, book_refusal_reason(load).c_str());
        return;
    }
    own_book = true;
    std::printf("Libro de aperturas %s: %zu entradas\n", path, load.entries);
}

void print_strength() {
    if (strength.limited) std::printf("Fuerza: %d Elo\n", strength.elo);
    else std::fputs("Fuerza: toda, sin limite\n", stdout);
}

// "fuerza N" plays at N Elo (held within the range), "fuerza max" at full strength,
// "fuerza" alone says which.
void set_strength(const char* upper_argument) {
    if (*upper_argument == '\0') {
        print_strength();
        return;
    }
    if (std::strcmp(upper_argument, "MAX") == 0) {
        strength.limited = false;
        print_strength();
        return;
    }
    char* end = nullptr;
    const long elo = std::strtol(upper_argument, &end, 10);
    while (end != nullptr && *end == ' ') ++end;
    if (end == upper_argument || end == nullptr || *end != '\0') {
        std::printf("Fuerza: escriba un numero de %d a %d, o max\n", STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
        return;
    }
    strength.limited = true;
    strength.elo = static_cast<int>(std::clamp<long>(elo, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO));
    print_strength();
}

struct PlayerWord {
    std::string_view word;
    void (*run)();
};

constexpr PlayerWord plain_words[] = {
    {"TABLERO", print_board_diagram},
    {"JUGADAS", print_game_moves},
    {"PGN", print_pgn},
};

}  // namespace

bool run_player_word(const char* upper_line, const char* typed, bool whole) {
    for (const PlayerWord& w : plain_words) {
        const char* rest = argument_of(w.word, upper_line, typed);
        if (!rest) continue;
        if (*rest != '\0') {
            std::printf("%.*s no lleva argumentos\n", static_cast<int>(w.word.size()), typed);
            return true;
        }
        w.run();
        return true;
    }
    if (const char* level = argument_of("FUERZA", upper_line, upper_line)) {
        set_strength(level);
        return true;
    }
    const char* record = argument_of("FEN", upper_line, typed);
    const char* path = argument_of("GUARDAR", upper_line, typed);
    const char* book = argument_of("LIBRO", upper_line, typed);
    if (!record && !path && !book) return false;
    // A cut line would set up, or write to, what was not typed.
    if (!whole) {
        std::fputs("Linea demasiado larga: no se ha hecho nada\n", stdout);
        return true;
    }
    if (record) {
        if (*record == '\0') print_fen();
        else setup_typed_fen(record);
    } else if (book) {
        if (*book == '\0') std::fputs("Falta el nombre del fichero: libro FICHERO, o libro no\n", stdout);
        else use_book(book);
    } else if (*path == '\0') {
        std::fputs("Falta el nombre del fichero: guardar FICHERO\n", stdout);
    } else {
        save_game(path);
    }
    return true;
}

int enter_typed_move(char* upper_line, const char* typed) {
    // Two squares first: the coordinate form, read by move entry as it always was.
    const bool coordinates = std::strlen(upper_line) >= 4 && parse_square(upper_line) != 0 &&
                             parse_square(upper_line + 2) != 0;
    // A coordinate line keeps the default lookup, whose NotAMove result sends it straight to
    // enter_move.
    const TypedMoveLookup lookup = coordinates ? TypedMoveLookup{} : find_typed_move(typed);
    switch (lookup.result) {
    case TypedMove::NotAMove: return enter_move(upper_line);
    case TypedMove::Illegal: return 0;
    case TypedMove::Ambiguous: {
        std::string options;
        for (const Move& m : lookup.candidates) options += (options.empty() ? "" : ", ") + console_move_text(m);
        std::printf("Jugada ambigua: %s puede ser %s\n", typed, options.c_str());
        return -1;
    }
    case TypedMove::Found: break;
    }
    // Cf3 found as g1 to f3 becomes "G1F3". The text is a local copy because enter_move writes to
    // its argument.
    std::string text = coordinate_text(lookup.move);
    return enter_move(text.data());
}

// The engine's opening book as the operator set it: one book for every front end (the
// UCI options OwnBook and BookFile, the same options under xboard, the console's libro).
#pragma once

#include <string>

#include "position/book.h"
#include "search/think.h"

OpeningBook& engine_book();
extern bool own_book;         // play from the book (OwnBook; libro FICHERO sets it, libro no clears it)
extern std::string book_path; // the file last set, whether it could be read or not
// The book given on the command line (--book) once it was read: the default of the
// options, and so what a front end that re-sends the defaults sets again; else empty.
extern std::string book_by_default;

// Reads the book at path in place of the one held (an empty path: no book); on a
// refusal the engine has no book until another is set.
BookLoad set_book_file(const std::string& path);
// The book a search plays from: the engine's, when it is on and holds entries.
OpeningBook* book_in_play();
// The limits of a game move at the console's and the xboard loop's level, with the book.
SearchLimits playing_limits();

// Why a book was refused, in English for the protocols: "cannot open ...: No such file".
std::string book_refusal_text(const BookLoad& load, const std::string& path);

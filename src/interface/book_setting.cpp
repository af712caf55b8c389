#include "interface/book_setting.h"

#include <cstring>

#include "interface/settings.h"

bool own_book = false;
std::string book_path;
std::string book_by_default;

OpeningBook& engine_book() {
    static OpeningBook book;
    return book;
}

BookLoad set_book_file(const std::string& path) {
    book_path = path;
    if (path.empty()) {
        engine_book().clear();
        return {};
    }
    return engine_book().load(path);
}

OpeningBook* book_in_play() { return own_book && !engine_book().empty() ? &engine_book() : nullptr; }

namespace {

std::string refusal_reason(const BookLoad& load) {
    switch (load.refusal) {
    case BookRefusal::None: return "";
    case BookRefusal::CannotOpen: return std::string("cannot open it (") + std::strerror(load.error_number) + ")";
    case BookRefusal::ReadFailed: return std::string("cannot read it (") + std::strerror(load.error_number) + ")";
    case BookRefusal::NotAFile: return "not a regular file";
    case BookRefusal::Empty: return "the file is empty";
    case BookRefusal::TooLarge:
        return "too large (over " + std::to_string(BOOK_MAX_BYTES >> 20) + " MB, or over the memory free)";
    case BookRefusal::Truncated:
        return "cut short (" + std::to_string(load.bytes) + " bytes, not a whole number of 16-byte entries)";
    case BookRefusal::Unsorted: return "not a polyglot book (its keys are out of order)";
    }
    return "";
}

}  // namespace

SearchLimits playing_limits() {
    SearchLimits l = level_limits();
    l.book = book_in_play();
    return l;
}

std::string book_refusal_text(const BookLoad& load, const std::string& path) {
    const std::string why = refusal_reason(load);
    return why.empty() ? why : "book " + path + ": " + why + "; playing without a book";
}

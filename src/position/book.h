// Opening books in the polyglot format: 16-byte entries (key, move, weight, learn, each
// big-endian) sorted by key, read into memory whole when the book is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// A file beyond this is refused rather than read: large published books hold a few
// million entries (tens of MB), and the 32-bit build must keep room for its table.
inline constexpr std::size_t BOOK_MAX_BYTES = std::size_t{256} << 20;
inline constexpr std::size_t BOOK_ENTRY_BYTES = 16;

struct BookEntry {
    std::uint64_t key;
    std::uint16_t move;    // to square bits 0-5, from square 6-11, promotion 12-14
    std::uint16_t weight;
    std::uint32_t learn;
};

// A book move as the engine plays it: mailbox squares (castling as the king's own two
// steps) and the promotion kind, 0 for none.
struct BookMove {
    int from = 0, to = 0, promotion = 0;
    int weight = 0;
};

enum class BookRefusal {
    None,
    CannotOpen,  // missing, or no permission: `error_number` says which
    ReadFailed,  // opened but not read (a directory, an I/O error): `error_number`
    NotAFile,    // a device, a pipe or a socket: never read
    Empty,
    TooLarge,    // over BOOK_MAX_BYTES, or more than the memory there is
    Truncated,   // a size that is no whole number of entries
    Unsorted,    // the keys do not rise: no book of this format, or a damaged one
};
struct BookLoad {
    BookRefusal refusal = BookRefusal::None;
    int error_number = 0;     // errno, for CannotOpen and ReadFailed
    std::size_t entries = 0;  // read, when refusal is None
    std::size_t bytes = 0;    // the file's size as read, for Truncated and TooLarge
};

class OpeningBook {
public:
    OpeningBook();  // empty; the choice drawn from a seed the system gives
    // Reads the file at path (read-only) in place of the book held. On a refusal the
    // book is empty afterwards: a front end then plays on without one.
    BookLoad load(const std::string& path);
    // The entries given as they are; the same checks as load (for tests and fuzzing).
    BookLoad take(const std::vector<unsigned char>& bytes);
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // The book's moves for the calling thread's position that are legal there, in book
    // order. Entries whose move is no legal move (a damaged book, a key met by another
    // position) are left out. Generates moves at the current search ply.
    std::vector<BookMove> moves_here() const;
    // The chance of each move of `moves` being chosen, in parts of `total`: its weight,
    // or when every weight is 0 an equal share for each (a book of unweighted moves
    // still plays); a move of weight 0 beside weighted ones is never chosen.
    static std::vector<std::uint64_t> shares(const std::vector<BookMove>& moves, std::uint64_t& total);
    // A move for the position drawn at random in proportion to its share; false when
    // the position is not in the book (or none of its moves is legal).
    bool choose(BookMove& chosen);

    void seed(std::uint64_t value) { random_.seed(value); }

private:
    BookLoad keep_if_sorted(std::vector<BookEntry> read, BookLoad result);
    std::vector<BookEntry> entries_;
    std::mt19937_64 random_;
};

// The move an entry names as mailbox squares and promotion kind, castling moved onto
// the king's target square (the format stores it as the king taking its own rook).
// Reads the calling thread's board for the castling case. false when the promotion
// field names no piece.
bool decode_book_move(std::uint16_t move, BookMove& out);

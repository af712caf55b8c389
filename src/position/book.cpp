#include "position/book.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <sys/stat.h>

#include "position/board.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "position/polyglot_key.h"

namespace {

constexpr std::size_t READ_CHUNK_ENTRIES = 4096;  // entries read from the file at a time

std::uint64_t big_endian(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The format's square numbers: a1 = 0, b1 = 1 ... h8 = 63.
int mailbox_square(int format_square) { return square_of(format_square % 8 + 1, format_square / 8 + 1); }

// Entries from their bytes, 16 each, onto `out`.
void append_entries(std::vector<BookEntry>& out, const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = bytes + i * BOOK_ENTRY_BYTES;
        out.push_back({big_endian(p, 8), static_cast<std::uint16_t>(big_endian(p + 8, 2)),
                       static_cast<std::uint16_t>(big_endian(p + 10, 2)), static_cast<std::uint32_t>(big_endian(p + 12, 4))});
    }
}

// The refusal a file's size alone earns, set in `load`; false when the size is fine.
bool size_refusal(BookLoad& load) {
    if (load.bytes == 0) load.refusal = BookRefusal::Empty;
    else if (load.bytes > BOOK_MAX_BYTES) load.refusal = BookRefusal::TooLarge;
    else if (load.bytes % BOOK_ENTRY_BYTES != 0) load.refusal = BookRefusal::Truncated;
    return load.refusal != BookRefusal::None;
}

// One random seed per process from the system, so that games differ from run to run.
std::uint64_t system_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

bool decode_book_move(std::uint16_t move, BookMove& out) {
    const int promotion_field = (move >> 12) & 7;
    if (promotion_field > 4) return false;
    out.from = mailbox_square((move >> 6) & 63);
    out.to = mailbox_square(move & 63);
    out.promotion = promotion_field == 0 ? 0 : KNIGHT + promotion_field - 1;  // 1 knight .. 4 queen
    const int mover = pos.board[out.from];
    const int target = pos.board[out.to];
    if ((mover == KING || mover == -KING) && target == ROOK * (mover > 0 ? 1 : -1) &&
        rank_index(out.from) == rank_index(out.to))
        out.to = out.from + (out.to > out.from ? 2 : -2);
    return true;
}

OpeningBook::OpeningBook() : random_(system_seed()) {}

BookLoad OpeningBook::load(const std::string& path) {
    entries_.clear();
    BookLoad result;
    // Only a regular file: a device or a pipe (the engine's own input among them) could
    // block or never end.
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        result.refusal = BookRefusal::CannotOpen;
        result.error_number = errno;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.refusal = S_ISDIR(info.st_mode) ? BookRefusal::ReadFailed : BookRefusal::NotAFile;
        result.error_number = S_ISDIR(info.st_mode) ? EISDIR : 0;
        return result;
    }
    result.bytes = static_cast<std::size_t>(info.st_size);
    if (size_refusal(result)) return result;

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        result.refusal = BookRefusal::CannotOpen;
        result.error_number = errno;
        return result;
    }
    std::vector<BookEntry> read;
    std::vector<unsigned char> chunk(BOOK_ENTRY_BYTES * READ_CHUNK_ENTRIES);
    std::size_t bytes = 0;
    try {
        read.reserve(result.bytes / BOOK_ENTRY_BYTES);
        // A regular file gives whole chunks up to its end, so only the last one can end
        // in part of an entry: then the size, counted here, says the file is cut.
        for (std::size_t got; bytes <= BOOK_MAX_BYTES && (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) {
            bytes += got;
            append_entries(read, chunk.data(), got / BOOK_ENTRY_BYTES);
        }
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        result.refusal = BookRefusal::TooLarge;
        return result;
    }
    const bool failed = std::ferror(file) != 0;
    const int error_number = errno;
    std::fclose(file);
    if (failed) {
        result.refusal = BookRefusal::ReadFailed;
        result.error_number = error_number;
        return result;
    }
    // The file may have changed since its size was taken.
    result.bytes = bytes;
    if (size_refusal(result)) return result;
    return keep_if_sorted(std::move(read), result);
}

BookLoad OpeningBook::take(const std::vector<unsigned char>& bytes) {
    entries_.clear();
    BookLoad result;
    result.bytes = bytes.size();
    if (size_refusal(result)) return result;
    std::vector<BookEntry> read;
    append_entries(read, bytes.data(), bytes.size() / BOOK_ENTRY_BYTES);
    return keep_if_sorted(std::move(read), result);
}

BookLoad OpeningBook::keep_if_sorted(std::vector<BookEntry> read, BookLoad result) {
    // The lookup is a binary search; keys out of order would hide entries silently.
    const auto by_key = [](const BookEntry& a, const BookEntry& b) { return a.key < b.key; };
    if (!std::is_sorted(read.begin(), read.end(), by_key)) {
        result.refusal = BookRefusal::Unsorted;
        return result;
    }
    entries_ = std::move(read);
    result.entries = entries_.size();
    return result;
}

std::vector<BookMove> OpeningBook::moves_here() const {
    std::vector<BookMove> found;
    const std::uint64_t key = polyglot_key();
    const auto below = [](const BookEntry& e, std::uint64_t k) { return e.key < k; };
    for (auto it = std::lower_bound(entries_.begin(), entries_.end(), key, below); it != entries_.end() && it->key == key;
         ++it) {
        BookMove m;
        if (!decode_book_move(it->move, m)) continue;
        const MoveLookup lookup = find_move(m.from, m.to, m.promotion == 0 ? QUEEN : m.promotion);
        if (lookup.result != MoveFound::Legal) continue;
        // find_move takes any promotion kind for a move that does not promote, and the
        // queen's for one without a kind: the entry must name exactly the move found.
        if (tree.moves[lookup.index].promotion != m.promotion) continue;
        m.weight = it->weight;
        found.push_back(m);
    }
    return found;
}

std::vector<std::uint64_t> OpeningBook::shares(const std::vector<BookMove>& moves, std::uint64_t& total) {
    const bool weighted = std::any_of(moves.begin(), moves.end(), [](const BookMove& m) { return m.weight > 0; });
    std::vector<std::uint64_t> out;
    total = 0;
    for (const BookMove& m : moves) {
        out.push_back(weighted ? static_cast<std::uint64_t>(m.weight) : 1);
        total += out.back();
    }
    return out;
}

bool OpeningBook::choose(BookMove& chosen) {
    const std::vector<BookMove> moves = moves_here();
    std::uint64_t total = 0;
    const std::vector<std::uint64_t> share = shares(moves, total);
    if (total == 0) return false;
    // The modulo's bias is below one part in 2^40 for any book's total.
    std::uint64_t draw = random_() % total;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (draw < share[i]) {
            chosen = moves[i];
            return true;
        }
        draw -= share[i];
    }
    return false;
}

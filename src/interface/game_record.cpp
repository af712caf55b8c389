#include "interface/game_record.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interface/console.h"
#include "interface/san.h"
#include "position/attack.h"
#include "position/board.h"
#include "position/fen.h"
#include "position/fen_writer.h"
#include "position/keys.h"
#include "position/movegen.h"

namespace {

// Compared as text with the start record, so it must match what position_fen writes character for
// character; otherwise an ordinary game would get the SetUp and FEN tags.
constexpr const char* INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::size_t MOVE_LIST_WIDTH = 79;  // PGN's limit for a movetext line
constexpr char DIAGRAM_LETTERS[] = ".PCATDR";  // by kind; Black's in small letters

// The blank is part of the number, so number and move form one token that wrapping cannot split.
std::string move_number_text(int number, bool black) { return std::to_string(number) + (black ? "... " : ". "); }

// line_length counts the characters since the last line end. At 70, a token of 8 still fits (70 +
// 1 + 8 = 79), while one of 9 opens a new line.
void append_wrapped(std::string& out, std::size_t& line_length, const std::string& token) {
    if (line_length > 0 && line_length + 1 + token.size() > MOVE_LIST_WIDTH) {
        out += '\n';
        line_length = 0;
    } else if (line_length > 0) {
        out += ' ';
        ++line_length;
    }
    out += token;
    line_length += token.size();
}

// Each entry brings its own leading blank, so callers put the result straight after a label.
std::string castling_text(int colour) {
    std::string text;
    if (can_castle_king_side(colour)) text += " O-O";
    if (can_castle_queen_side(colour)) text += " O-O-O";
    return text.empty() ? " ninguno" : text;
}

// The question marks, PGN's form for an unknown date, stay if the local time cannot be had.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "????.??.??";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y.%m.%d", &local);
    return text;
}

bool write_file_for_real(const char* path, const std::string& text) { return write_text_file_atomically(path, text); }

}  // namespace

// Code that saves through this pointer can be given another writer by assigning it.
bool (*write_text_file)(const char* path, const std::string& text) = write_file_for_real;

GameRecord read_game_record() {
    const int now_side = pos.side, now_ep = pos.ep_square, now_fifty = pos.fifty, now_ply = tree.ply;
    const std::uint64_t now_key = pos.hash_key;
    const int length = pos.game_ply;
    const std::vector<HistoryEntry> played(pos.game_history.begin(), pos.game_history.begin() + length);

    tree.ply = 0;
    while (pos.game_ply > 0) {
        take_back_move();
        tree.ply = 0;
    }
    GameRecord record;
    record.start_side = pos.side;
    record.start_fen = position_fen(pos.side);

    for (const HistoryEntry& e : played) {
        // Each move is replayed from the position it was played in, whatever C changed
        // in between: its mover, en passant square, fifty count and key come from its record.
        pos.side = pos.board[e.from] > 0 ? WHITE : BLACK;
        pos.ep_square = e.ep_square;
        pos.fifty = e.fifty;
        pos.hash_key = (static_cast<std::uint64_t>(e.key_high) << 32) | e.key_low;
        const Move m{static_cast<const MoveFields&>(e), 0};
        const std::vector<Move> legal = legal_moves();
        record.moves.push_back({pos.side, move_san(m, legal, PieceLetters::Spanish), move_san(m, legal, PieceLetters::English)});
        play_game_move(m);
    }

    // The history written by the replay holds keys of the positions as replayed; the
    // game's own records go back in their place.
    std::copy(played.begin(), played.end(), pos.game_history.begin());
    pos.side = now_side;
    pos.ep_square = now_ep;
    pos.fifty = now_fifty;
    pos.hash_key = now_key;

    if (legal_moves().empty()) {
        const bool mated = attacked(pos.side == WHITE ? pos.white_king : pos.black_king, -pos.side);
        record.result = !mated ? "1/2-1/2" : pos.side == WHITE ? "0-1" : "1-0";
    } else {
        record.result = "*";
    }
    tree.ply = now_ply;
    return record;
}

std::string record_move_list(const GameRecord& record, bool spanish) {
    std::string out;
    std::size_t line_length = 0;
    int number = 1;
    int previous = 0;
    // A new number with each White move, and with a Black move that follows another
    // Black move (after C); a Black move that opens a number is written "N... ".
    for (const RecordedMove& m : record.moves) {
        // White, Black, Black gives "1. e4 e5 2... d5"; a game that Black opens starts "1... e5 2.
        // Nf3".
        if (previous != 0 && (m.side == WHITE || previous == BLACK)) ++number;
        std::string token;
        if (m.side == WHITE) token = move_number_text(number, false);
        else if (previous != WHITE) token = move_number_text(number, true);
        token += spanish ? m.spanish : m.english;
        append_wrapped(out, line_length, token);
        previous = m.side;
    }
    return out;
}

std::string game_pgn(const GameRecord& record) {
    std::string pgn;
    // Values go in unescaped, so they must hold no quote or backslash.
    const auto tag = [&pgn](const char* name, const std::string& value) {
        pgn += std::string("[") + name + " \"" + value + "\"]\n";
    };
    tag("Event", "Partida en la consola de Tolvera");
    tag("Site", "?");
    tag("Date", today());
    tag("Round", "-");
    tag("White", "?");
    tag("Black", "?");
    tag("Result", record.result);
    if (record.start_fen != INITIAL_FEN) {
        tag("SetUp", "1");
        tag("FEN", record.start_fen);
    }
    pgn += '\n';
    std::string movetext = record_move_list(record, false);
    const std::size_t last_line = movetext.rfind('\n');
    // The result obeys the same width: after a last line of 76 characters "*" still fits (78), but
    // "1/2-1/2" would make 84 and goes on a new line.
    const std::size_t last_length = movetext.size() - (last_line == std::string::npos ? 0 : last_line + 1);
    if (movetext.empty()) movetext = record.result;
    else movetext += (last_length + 1 + record.result.size() > MOVE_LIST_WIDTH ? "\n" : " ") + record.result;
    pgn += movetext + "\n\n";
    return pgn;
}

void print_board_diagram() {
    std::string out = "\n";
    for (int rank = 8; rank >= 1; --rank) {
        out += ' ';
        out += static_cast<char>('0' + rank);
        out += " ";
        for (int file = 1; file <= 8; ++file) {
            const int code = pos.board[square_of(file, rank)];
            const char letter = DIAGRAM_LETTERS[code > 0 ? code : -code];
            out += ' ';
            out += code < 0 ? static_cast<char>(letter - 'A' + 'a') : letter;
        }
        out += '\n';
    }
    out += "\n    a b c d e f g h\n\n";
    out += pos.side == WHITE ? " Juegan blancas\n" : " Juegan negras\n";
    out += " Enroques: blancas" + castling_text(WHITE) + ", negras" + castling_text(BLACK) + "\n";
    char name[3];
    out += std::string(" Al paso: ") + (pos.ep_square != 0 ? square_name(pos.ep_square, name) : "-") + "\n";
    out += " Ultima jugada: ";
    if (pos.game_ply == 0) {
        out += "ninguna\n";
    } else {
        const HistoryEntry& e = pos.game_history[pos.game_ply - 1];
        // The move is on the board already: the piece that made it stands on its target.
        const int kind = e.promotion != 0 ? PAWN : pos.board[e.to] > 0 ? pos.board[e.to] : -pos.board[e.to];
        out += DIAGRAM_LETTERS[kind];
        out += square_name(e.from, name);
        out += e.captured != 0 ? 'x' : '-';
        out += square_name(e.to, name);
        if (e.promotion != 0) out += DIAGRAM_LETTERS[e.promotion];
        out += '\n';
    }
    out += '\n';
    std::fputs(out.c_str(), stdout);
}

void print_game_moves() {
    const GameRecord record = read_game_record();
    if (record.start_fen != INITIAL_FEN) std::printf(" Desde: %s\n", record.start_fen.c_str());
    if (record.moves.empty()) std::fputs(" Ninguna jugada\n", stdout);
    else std::printf("%s\n", record_move_list(record, true).c_str());
}

void print_fen() {
    // The full-move number counts from the record's start, which only the replay knows.
    std::printf("%s\n", position_fen(read_game_record().start_side).c_str());
}

void print_pgn() { std::fputs(game_pgn(read_game_record()).c_str(), stdout); }

// On failure it returns false with errno holding the first error, which callers can report.
bool write_text_file_atomically(const char* path, const std::string& text) {
    struct stat st{};
    if (path[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    // Renaming over a device or pipe would replace it with a plain file instead of writing to it.
    // A path that does not exist yet passes.
    if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // Written beside the target and renamed over it, so a failure leaves no part-written
    // file and an existing file stays as it was.
    std::string temp = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // umask can only be read by setting it, hence the second call. mkstemp creates the file for
    // its owner alone; with a mask of 022 the mode becomes 0644.
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    // write may take only part of the text, so the loop goes on from done. An interrupted call is
    // repeated, and a return of 0 counts as failure, which keeps the loop from spinning.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the rename, so the final name does not come to stand for
    // unwritten contents.
    ok = ok && fsync(fd) == 0;
    // Kept now because close and unlink can change errno.
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && rename(temp.c_str(), path) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = saved;
    }
    return ok;
}

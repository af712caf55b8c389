// Opening books in the polyglot format: the keys against the format's published ones,
// the reader against books that Debian's polyglot makes from PGN and against files that
// are no book, the weighted choice, and the book's moves as each front end plays them.
//
// tests/data/openings.bin was made once from tests/data/openings.pgn with
//     polyglot make-book -pgn openings.pgn -bin openings.bin -min-game 1
// and one test below makes it again and compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "position/board.h"
#include "position/book.h"
#include "position/fen.h"
#include "position/makemove.h"
#include "position/move_finder.h"
#include "position/movegen.h"
#include "position/polyglot_key.h"
#include "search/game.h"
#include "search/think.h"
#include "support/engine_process.h"
#include "support/position_check.h"
#include "support/uci_session.h"
#include "support/xboard_session.h"

namespace {

const std::string FIXTURE = std::string(TOLVERA_TEST_DATA) + "/openings.bin";
const std::string FIXTURE_PGN = std::string(TOLVERA_TEST_DATA) + "/openings.pgn";
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The games of openings.pgn as coordinate moves, and what the side that made each move
// scored: polyglot keeps a move only for a side that won (weight 2) or drew (1).
struct FixtureGame {
    const char* moves;
    const char* result;
};
constexpr FixtureGame FIXTURE_GAMES[] = {
    {"e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7 f1e1 b7b5 a4b3 d7d6 c2c3 e8g8", "1-0"},
    {"e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6 c1e3 e7e5 d4b3 c8e6 f2f3 f8e7 d1d2 e8g8 e1c1 b8d7", "1/2-1/2"},
    {"e2e4 e7e6 d2d4 d7d5 e4e5 f7f5 e5f6 g8f6 g1f3 c7c5", "1/2-1/2"},
    {"e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d3 d7d6 e1g1 e8g8", "0-1"},
    {"d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7 e2e3 e8g8 g1f3 h7h6", "0-1"},
    {"d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6 g1f3 e8g8 f1e2 e7e5 e1g1 b8c6", "1-0"},
    {"d2d4 d7d5 b1c3 b8c6 c1f4 c8f5 d1d2 d8d7 e1c1 e8c8", "1/2-1/2"},
    {"c2c4 e7e5 b1c3 g8f6 g1f3 b8c6 g2g3 d7d5 c4d5 f6d5 f1g2 d5b6 e1g1 f8e7", "1/2-1/2"},
    {"g1f3 d7d5 g2g3 g8f6 f1g2 c7c6 e1g1 c8g4", "1-0"},
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

int square(std::string_view name) { return square_of(name[0] - 'a' + 1, name[1] - '0'); }

std::string move_text(const BookMove& m) {
    char from[3], to[3];
    std::string text = std::string(square_name(m.from, from)) + square_name(m.to, to);
    if (m.promotion != 0) text += protocol_piece_letters[m.promotion];
    return text;
}

// Plays a coordinate move on the test's position; false when it is not legal.
bool play(std::string_view move) {
    const int promotion = move.size() == 5 ? piece_kind_from_letter(move[4]) : QUEEN;
    tree.ply = 0;
    const MoveLookup found = find_move(square(move.substr(0, 2)), square(move.substr(2, 2)), promotion);
    if (found.result != MoveFound::Legal) return false;
    make_move(found.index);
    tree.ply = 0;
    return true;
}

void setup_moves(const std::string& moves) {
    setup(START);
    for (const std::string& m : words(moves)) ASSERT_TRUE(play(m)) << m << " in " << moves;
}

std::vector<std::string> book_moves_here(const OpeningBook& book) {
    tree.ply = 0;
    std::vector<std::string> out;
    for (const BookMove& m : book.moves_here()) out.push_back(move_text(m));
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// One 16-byte entry, big-endian.
void add_entry(std::vector<unsigned char>& bytes, std::uint64_t key, std::uint16_t move, std::uint16_t weight) {
    for (int i = 7; i >= 0; --i) bytes.push_back(static_cast<unsigned char>(key >> (8 * i)));
    bytes.push_back(static_cast<unsigned char>(move >> 8));
    bytes.push_back(static_cast<unsigned char>(move));
    bytes.push_back(static_cast<unsigned char>(weight >> 8));
    bytes.push_back(static_cast<unsigned char>(weight));
    for (int i = 0; i < 4; ++i) bytes.push_back(0);
}

// A move field: the format's squares (a1 = 0 .. h8 = 63) and its promotion code.
std::uint16_t raw_move(std::string_view from, std::string_view to, int promotion_field = 0) {
    const auto index = [](std::string_view s) { return (s[1] - '1') * 8 + (s[0] - 'a'); };
    return static_cast<std::uint16_t>(promotion_field << 12 | index(from) << 6 | index(to));
}

std::vector<unsigned char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory of its own for files a test writes, removed with it.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/tolvera-book-XXXXXX";
        if (mkdtemp(name) != nullptr) path_ = name;
    }
    ~TempDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return file;
    }
    // A file of that size that holds no data on the disk.
    std::string sparse(const std::string& name, std::size_t size) const {
        const std::string file = write(name, {});
        return truncate(file.c_str(), static_cast<off_t>(size)) == 0 ? file : "";
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Files that are no book, each with the refusal it must get.
struct BadBook {
    std::string path;
    BookRefusal refusal;
};
std::vector<BadBook> bad_books(const TempDir& dir) {
    std::vector<unsigned char> fixture = file_bytes(FIXTURE);
    std::vector<unsigned char> cut(fixture.begin(), fixture.end() - 5);
    std::vector<unsigned char> reversed;
    for (std::size_t i = fixture.size(); i >= BOOK_ENTRY_BYTES; i -= BOOK_ENTRY_BYTES)
        reversed.insert(reversed.end(), fixture.begin() + (i - BOOK_ENTRY_BYTES), fixture.begin() + i);
    const std::vector<unsigned char> text = {'1', '.', ' ', 'e', '4', ' ', 'e', '5', '\n'};
    return {
        {dir.path() + "/missing.bin", BookRefusal::CannotOpen},
        {dir.path(), BookRefusal::ReadFailed},  // a directory
        {"/dev/null", BookRefusal::NotAFile},
        {dir.write("empty.bin", {}), BookRefusal::Empty},
        {dir.write("cut.bin", cut), BookRefusal::Truncated},
        {dir.write("text.pgn", text), BookRefusal::Truncated},
        {dir.write("reversed.bin", reversed), BookRefusal::Unsorted},
        {dir.sparse("huge.bin", BOOK_MAX_BYTES + BOOK_ENTRY_BYTES), BookRefusal::TooLarge},  // refused unread
    };
}

}  // namespace

// ---- Keys -----------------------------------------------------------------------------

TEST(PolyglotKey, PublishedKeysFromPlayedMovesAndFromRecords) {
    // The format's own examples: en passant counts only beside a pawn that could take
    // (not after e2e4, yes after f7f5 beside e5), castling rights go with a king's step.
    const struct {
        const char* moves;
        const char* fen;
        std::uint64_t key;
    } cases[] = {
        {"", START, 0x463b96181691fc9c},
        {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196},
        {"e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0},
        {"e2e4 d7d5 e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4},
        {"e2e4 d7d5 e4e5 f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78},
        {"e2e4 d7d5 e4e5 f7f5 e1e2", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1},
        {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
         0x00fdd303c946bdd9},
        {"a2a4 b7b5 h2h4 b5b4 c2c4", "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
         0x3c8123ea7b067637},
        {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
         0x5c3f9b829b279560},
    };
    for (const auto& c : cases) {
        setup_moves(c.moves);
        EXPECT_EQ(polyglot_key(), c.key) << "after moves: " << c.moves;
        setup(c.fen);
        EXPECT_EQ(polyglot_key(), c.key) << c.fen;
    }
}

// ---- Reading a book -------------------------------------------------------------------

TEST(Book, DecodesSquaresPromotionsAndCastlingAsTheKingsMove) {
    const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* castles_black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const struct {
        const char* fen;
        std::uint16_t move;
        const char* expected;  // "" when the entry names no move
    } cases[] = {
        {START, raw_move("e2", "e4"), "e2e4"},
        {START, raw_move("g1", "f3"), "g1f3"},
        {castles, raw_move("e1", "h1"), "e1g1"},
        {castles, raw_move("e1", "a1"), "e1c1"},
        {castles, raw_move("e1", "f1"), "e1f1"},  // a king's step stays one
        {castles, raw_move("a1", "e1"), "a1e1"},  // only the king's move onto its rook is castling
        {castles_black, raw_move("e8", "h8"), "e8g8"},
        {castles_black, raw_move("e8", "a8"), "e8c8"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", raw_move("e7", "e8", 4), "e7e8q"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", raw_move("e7", "e8", 1), "e7e8n"},
        {"8/8/8/8/8/8/k3p3/7K b - - 0 1", raw_move("e2", "e1", 3), "e2e1r"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", raw_move("e7", "e8", 5), ""},
    };
    for (const auto& c : cases) {
        setup(c.fen);
        BookMove m;
        const bool named = decode_book_move(c.move, m);
        EXPECT_EQ(named ? move_text(m) : "", c.expected) << c.fen << " move " << c.move;
    }
}

TEST(Book, RefusesFilesThatAreNoBookAndIsEmptyAfterwards) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    for (const BadBook& bad : bad_books(dir)) {
        OpeningBook book;
        ASSERT_EQ(book.load(FIXTURE).refusal, BookRefusal::None);
        const BookLoad load = book.load(bad.path);
        EXPECT_EQ(load.refusal, bad.refusal) << bad.path;
        EXPECT_TRUE(book.empty()) << bad.path;
        if (bad.refusal == BookRefusal::CannotOpen || bad.refusal == BookRefusal::ReadFailed) {
            EXPECT_NE(load.error_number, 0) << bad.path;
        }
    }
    OpeningBook book;
    const BookLoad good = book.load(FIXTURE);
    EXPECT_EQ(good.refusal, BookRefusal::None);
    EXPECT_EQ(good.entries, file_bytes(FIXTURE).size() / BOOK_ENTRY_BYTES);
}

TEST(Book, FixtureIsWhatPolyglotMakesOfThePgn) {
    TempDir dir;
    const std::string made = dir.path() + "/made.bin";
    const std::string command = std::string(POLYGLOT_PROGRAM) + " make-book -pgn '" + FIXTURE_PGN + "' -bin '" + made +
                                "' -min-game 1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(file_bytes(made), file_bytes(FIXTURE));
}

TEST(Book, HoldsEveryMoveOfTheFixtureGamesThatScoredAndNothingIllegal) {
    OpeningBook book;
    ASSERT_EQ(book.load(FIXTURE).refusal, BookRefusal::None);
    setup(START);
    std::vector<std::string> first;
    for (const BookMove& m : book.moves_here()) first.push_back(move_text(m) + " " + std::to_string(m.weight));
    // 1.e4 won once and drew twice, 1.d4 won and drew, 1.Nf3 won, 1.c4 drew.
    EXPECT_EQ(first, (std::vector<std::string>{"e2e4 4", "d2d4 3", "g1f3 2", "c2c4 1"}));

    for (const FixtureGame& game : FIXTURE_GAMES) {
        setup(START);
        const std::string result = game.result;
        int ply = 0;
        for (const std::string& move : words(game.moves)) {
            const bool white = ply++ % 2 == 0;
            const bool scored = result == "1/2-1/2" || (result == "1-0") == white;
            const std::vector<std::string> here = book_moves_here(book);
            if (scored) {
                EXPECT_TRUE(contains(here, move)) << move << " of " << game.moves;
            }
            for (const std::string& m : here) {  // every move offered is legal here
                tree.ply = 0;
                EXPECT_EQ(find_move(square(m.substr(0, 2)), square(m.substr(2, 2)), QUEEN).result, MoveFound::Legal)
                    << m << " before " << move << " in " << game.moves;
            }
            ASSERT_TRUE(play(move)) << move;
        }
    }
}

TEST(Book, SkipsEntriesWhoseMoveIsNotLegalHere) {
    setup(START);
    const std::uint64_t key = polyglot_key();
    std::vector<unsigned char> bytes;
    add_entry(bytes, key, raw_move("e2", "e5"), 9);     // no such move
    add_entry(bytes, key, raw_move("e1", "h1"), 9);     // castling through its own men
    add_entry(bytes, key, raw_move("e2", "e4", 4), 9);  // a promotion on a move that promotes nothing
    add_entry(bytes, key, raw_move("e7", "e5"), 9);     // the other side's move
    add_entry(bytes, key, raw_move("e2", "e4"), 1);
    add_entry(bytes, key, raw_move("g1", "e2"), 9);     // onto its own pawn
    add_entry(bytes, key, raw_move("d2", "d4"), 2);
    add_entry(bytes, key + 1, raw_move("c2", "c4"), 9);  // another key
    OpeningBook book;
    ASSERT_EQ(book.take(bytes).refusal, BookRefusal::None);
    EXPECT_EQ(book_moves_here(book), (std::vector<std::string>{"e2e4", "d2d4"}));
    BookMove chosen;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(book.choose(chosen));
        EXPECT_TRUE(move_text(chosen) == "e2e4" || move_text(chosen) == "d2d4") << move_text(chosen);
    }
    // Out of the book: no move.
    ASSERT_TRUE(play("e2e4"));
    EXPECT_FALSE(book.choose(chosen));
}

TEST(Book, ChoosesInProportionToWeightAndAmongUnweightedMovesAlike) {
    setup(START);
    const std::uint64_t key = polyglot_key();
    const struct {
        std::vector<std::pair<const char*, int>> entries;     // move, weight
        std::map<std::string, std::pair<int, int>> expected;  // draws of 4000, as a range
    } cases[] = {
        {{{"e2e4", 3}, {"e2e3", 1}, {"d2d4", 0}}, {{"e2e4", {2850, 3150}}, {"e2e3", {850, 1150}}, {"d2d4", {0, 0}}}},
        {{{"e2e4", 0}, {"e2e3", 0}}, {{"e2e4", {1850, 2150}}, {"e2e3", {1850, 2150}}}},
        {{{"e2e4", 65535}, {"e2e3", 65535}, {"d2d4", 65535}},
         {{"e2e4", {1200, 1470}}, {"e2e3", {1200, 1470}}, {"d2d4", {1200, 1470}}}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        for (const auto& [move, weight] : c.entries) {
            const std::string_view m = move;
            add_entry(bytes, key, raw_move(m.substr(0, 2), m.substr(2, 2)), static_cast<std::uint16_t>(weight));
        }
        OpeningBook book;
        ASSERT_EQ(book.take(bytes).refusal, BookRefusal::None);
        book.seed(7);
        std::map<std::string, int> drawn;
        BookMove chosen;
        for (int i = 0; i < 4000; ++i) {
            ASSERT_TRUE(book.choose(chosen));
            ++drawn[move_text(chosen)];
        }
        for (const auto& [move, range] : c.expected) {
            EXPECT_GE(drawn[move], range.first) << move;
            EXPECT_LE(drawn[move], range.second) << move;
        }
    }
}

TEST(Book, SeedsGiveDifferentOpeningsAndOneSeedTheSameEveryTime) {
    OpeningBook book;
    ASSERT_EQ(book.load(FIXTURE).refusal, BookRefusal::None);
    // The line a seed plays from the start until the book has no move.
    const auto line = [&](std::uint64_t seed) {
        book.seed(seed);
        setup(START);
        std::string moves;
        BookMove chosen;
        for (tree.ply = 0; book.choose(chosen); tree.ply = 0) {
            const std::string text = move_text(chosen);
            EXPECT_TRUE(contains(book_moves_here(book), text)) << text << " after " << moves;
            moves += (moves.empty() ? "" : " ") + text;
            if (!play(text)) {
                ADD_FAILURE() << "illegal book move " << text << " after " << moves;
                break;
            }
        }
        return moves;
    };
    std::set<std::string> lines, first_moves;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        const std::string l = line(seed);
        EXPECT_FALSE(l.empty());
        lines.insert(l);
        first_moves.insert(l.substr(0, 4));
    }
    EXPECT_GE(lines.size(), 4u);
    EXPECT_GE(first_moves.size(), 3u);
    EXPECT_EQ(line(5), line(5));
}

TEST(Book, SearchPositionPlaysTheBookMoveUnsearchedWhileThePositionIsInIt) {
    OpeningBook book;
    ASSERT_EQ(book.load(FIXTURE).refusal, BookRefusal::None);
    SearchLimits given;
    given.depth = 2;
    given.book = &book;
    setup_moves("e2e4 e7e6 d2d4 d7d5");
    const std::vector<std::string> expected = book_moves_here(book);
    ASSERT_EQ(expected, (std::vector<std::string>{"e4e5"}));
    RootResult r = search_position(given);
    ASSERT_GE(r.best, 0);
    BookMove played{tree.moves[r.best].from, tree.moves[r.best].to, tree.moves[r.best].promotion, 0};
    EXPECT_EQ(move_text(played), "e4e5");
    EXPECT_EQ(r.ponder.from, 0) << "a book move expects no reply";

    // Out of the book the search decides, and a ponder search never takes the book.
    setup_moves("e2e4 e7e6 d2d4 d7d5 e4e5 f7f5 e5f6 g8f6 g1f3 c7c5");
    ASSERT_TRUE(book_moves_here(book).empty());
    r = search_position(given);
    EXPECT_GE(r.best, 0);
    setup_moves("e2e4 e7e6 d2d4 d7d5");
    given.pondering = true;
    given.time_ms = DEPTH_ONLY_TIME_LIMIT;
    r = search_position(given);
    EXPECT_NE(r.ponder.from, 0) << "searched: the line expects a reply";
}

// ---- The front ends -------------------------------------------------------------------

namespace {

// The book moves of the position after `moves` (coordinate words) in the fixture.
std::vector<std::string> fixture_moves_after(const std::string& moves) {
    static OpeningBook book;
    if (book.empty()) book.load(FIXTURE);
    setup_moves(moves);
    return book_moves_here(book);
}

}  // namespace

TEST(BookUci, PlaysBookMovesWithAnInfoLineUntilThePositionLeavesTheBook) {
    UciSession u;
    EXPECT_EQ(u.say("setoption name OwnBook value true"), "");
    EXPECT_EQ(u.say("setoption name BookFile value " + FIXTURE), "");
    const std::regex book_reply("info string book move ([a-h][1-8][a-h][1-8])\nbestmove \\1\n");
    // Games from the start, each played from the book until it has no move; some of
    // the book's lines are one move long, so several games.
    int book_moves = 0;
    for (int game = 0; game < 20 && book_moves < 8; ++game) {
        EXPECT_EQ(u.say("ucinewgame"), "");
        std::string moves;
        for (;;) {
            EXPECT_EQ(u.say("position startpos" + (moves.empty() ? "" : " moves " + moves)), "");
            const std::string out = u.search("go depth 3");
            std::smatch m;
            if (!std::regex_match(out, m, book_reply)) {
                EXPECT_NE(out.find("info depth 3"), std::string::npos) << "out of the book it searches: " << out;
                EXPECT_EQ(out.find("book"), std::string::npos) << out;
                EXPECT_TRUE(fixture_moves_after(moves).empty()) << "still in the book after " << moves << ": " << out;
                EXPECT_FALSE(moves.empty()) << "the start is in the book";
                break;
            }
            EXPECT_TRUE(contains(fixture_moves_after(moves), m[1])) << m[1] << " after " << moves;
            moves += (moves.empty() ? "" : " ") + m[1].str();
            ++book_moves;
            ASSERT_LT(moves.size(), 200u) << moves;
        }
    }
    EXPECT_GE(book_moves, 8);

    // Analysis searches, and so does everything with the book turned off.
    EXPECT_EQ(u.say("position startpos"), "");
    u.engine.send("go infinite");
    EXPECT_NE(u.engine.read_until("info depth 3").find("info depth 3"), std::string::npos);
    const std::string stopped = u.search("stop");
    EXPECT_EQ(stopped.find("book"), std::string::npos) << stopped;
    const std::string mate = u.search("go mate 1");
    EXPECT_EQ(mate.find("book"), std::string::npos) << mate;
    EXPECT_EQ(u.say("setoption name OwnBook value false"), "");
    const std::string off = u.search("go depth 3");
    EXPECT_EQ(off.find("book"), std::string::npos) << off;
    EXPECT_NE(off.find("info depth 3"), std::string::npos) << off;
}

TEST(BookUci, ABadFileIsSaidOnceAndTheEnginePlaysOnWithoutABook) {
    TempDir dir;
    UciSession u;
    EXPECT_EQ(u.say("setoption name OwnBook value true"), "");
    for (const BadBook& bad : bad_books(dir)) {
        const std::string said = u.say("setoption name BookFile value " + bad.path);
        EXPECT_TRUE(std::regex_match(said, std::regex("info string book \\S+: [^\n]+; playing without a book\n"))) << said;
        EXPECT_EQ(u.say("position startpos"), "");
        const std::string out = u.search("go depth 2");
        EXPECT_EQ(out.find("book"), std::string::npos) << bad.path << ": " << out;
        EXPECT_NE(out.find("info depth 2"), std::string::npos) << out;
    }
    // A good book after them plays; the empty value, as front ends send it, sets none.
    EXPECT_EQ(u.say("setoption name BookFile value " + FIXTURE), "");
    EXPECT_NE(u.search("go depth 2").find("info string book move"), std::string::npos);
    EXPECT_EQ(u.say("setoption name BookFile value <empty>"), "");
    EXPECT_EQ(u.search("go depth 2").find("book"), std::string::npos);
}

TEST(BookXboard, OptionFeaturesSetTheBookWhoseMovesComeWithABookLine) {
    XboardSession x;
    EXPECT_NE(x.start.find("feature option=\"OwnBook -check 0\"\n"), std::string::npos) << x.start;
    EXPECT_NE(x.start.find("feature option=\"BookFile -file <empty>\"\n"), std::string::npos) << x.start;
    EXPECT_EQ(x.say("bk"), "  no book in use\n\n");
    EXPECT_EQ(x.say("option OwnBook=1"), "");
    EXPECT_EQ(x.say("option BookFile=" + FIXTURE), "");
    EXPECT_EQ(x.say("bk"),
              "  e2e4   40%  (weight 4)\n"
              "  d2d4   30%  (weight 3)\n"
              "  g1f3   20%  (weight 2)\n"
              "  c2c4   10%  (weight 1)\n"
              "\n");
    EXPECT_EQ(x.say("new"), "");
    EXPECT_EQ(x.say("post"), "");
    EXPECT_EQ(x.say("st 1"), "");
    // The engine plays Black after new: 1.e4 has three answers in the book.
    std::smatch m;
    std::string out = x.until_move("e2e4");
    ASSERT_TRUE(std::regex_match(out, m, std::regex("0 0 0 0 ([a-h][1-8][a-h][1-8]) \\(book\\)\nmove \\1  \n"))) << out;
    EXPECT_TRUE(contains(fixture_moves_after("e2e4"), m[1])) << m[1];
    EXPECT_EQ(x.say("nopost"), "");
    EXPECT_EQ(x.say("new"), "");
    out = x.until_move("d2d4");
    ASSERT_TRUE(std::regex_match(out, m, std::regex("move ([a-h][1-8][a-h][1-8])  \n"))) << out;
    EXPECT_TRUE(contains(fixture_moves_after("d2d4"), m[1])) << m[1];
    EXPECT_EQ(x.say("setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1"), "");
    EXPECT_EQ(x.say("bk"), "  no book move in this position\n\n");
    EXPECT_EQ(x.say("option BookFile=<empty>"), "");  // the default XBoard sends back
    EXPECT_EQ(x.say("bk"), "  no book in use\n\n");

    TempDir dir;
    for (const BadBook& bad : bad_books(dir)) {
        const std::string said = x.say("option BookFile=" + bad.path);
        EXPECT_TRUE(std::regex_match(said, std::regex("tellusererror book \\S+: [^\n]+; playing without a book\n"))) << said;
    }
    EXPECT_EQ(x.say("bk"), "  no book in use\n\n");
    EXPECT_EQ(x.say("new"), "");
    EXPECT_EQ(x.say("sd 2"), "");
    out = x.until_move("e2e4");
    EXPECT_TRUE(std::regex_match(out, std::regex("move [a-h][1-8][a-h][1-8]  \n"))) << out;
}

namespace {

// The console over pipes: a line, then everything up to the next prompt.
struct ConsoleSession {
    ConsoleSession() { engine.read_until("Su jugada: "); }
    std::string say(const std::string& line, const std::string& prompt = "Su jugada: ") {
        engine.send(line);
        std::string out = engine.read_until(prompt, 30000);
        return engine.found() ? out.substr(0, out.size() - prompt.size()) : out + "<no prompt>";
    }
    EngineProcess engine;
};

}  // namespace

TEST(BookConsole, LibroSetsTheBookAndSaysSoInSpanish) {
    ConsoleSession c;
    TempDir dir;
    const std::vector<BadBook> bad = bad_books(dir);
    const auto path = [&](BookRefusal refusal) {
        return std::find_if(bad.begin(), bad.end(), [&](const BadBook& b) { return b.refusal == refusal; })->path;
    };
    const std::string missing = path(BookRefusal::CannotOpen), empty = path(BookRefusal::Empty),
                      unsorted = path(BookRefusal::Unsorted);
    const struct {
        std::string line;
        std::string reply;
    } steps[] = {
        {"libro", "Falta el nombre del fichero: libro FICHERO, o libro no\n"},
        {"libro " + missing, "No se pudo usar el libro " + missing +
                                     ": no se puede abrir (No such file or directory); se juega sin libro\n"},
        {"libro " + empty, "No se pudo usar el libro " + empty + ": el fichero esta vacio; se juega sin libro\n"},
        {"libro /dev/null", "No se pudo usar el libro /dev/null: no es un fichero normal; se juega sin libro\n"},
        {"libro " + unsorted, "No se pudo usar el libro " + unsorted +
                                     ": no es un libro polyglot (sus claves no estan en orden); se juega sin libro\n"},
        {"LIBRO " + FIXTURE, "Libro de aperturas " + FIXTURE + ": 81 entradas\n"},
    };
    for (const auto& s : steps) EXPECT_EQ(c.say(s.line), s.reply) << s.line;
    // The book answers 1.d4 with 1...d5 or 1...Nf6, announced before the move.
    const std::string out = c.say("d2d4");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("Jugada del libro de aperturas: (\\S+)\nMi jugada: (\\S+) "))) << out;
    EXPECT_EQ(m[1], m[2]);
    EXPECT_TRUE(m[1] == "Pd7-d5" || m[1] == "Cg8-f6") << m[1];
    EXPECT_EQ(c.say("libro no"), "Sin libro de aperturas\n");
    // Without it the engine searches (at a depth of 2: level 13, then the depth).
    EXPECT_EQ(c.say("n", " Nivel: "), "");
    EXPECT_EQ(c.say("13", " Ply: "), "");
    EXPECT_EQ(c.say("2"), "");
    const std::string searched = c.say("c2c4");
    EXPECT_EQ(searched.find("libro"), std::string::npos) << searched;
    EXPECT_NE(searched.find("Mi jugada: "), std::string::npos) << searched;
}

TEST(BookCommandLine, BookBeforeTheModeHoldsForTheRunAndABadOneIsSaidOnStandardError) {
    {
        UciSession u({"--book", FIXTURE, "uci"});
        u.engine.send("uci");
        const std::string listing = u.engine.read_until("uciok\n");
        EXPECT_NE(listing.find("option name OwnBook type check default true\n"), std::string::npos) << listing;
        EXPECT_NE(listing.find("option name BookFile type string default " + FIXTURE + "\n"), std::string::npos) << listing;
        EXPECT_NE(u.search("go depth 2").find("info string book move"), std::string::npos);
        EXPECT_EQ(u.engine.stderr_text(), "");
    }
    {
        // The book is the options' default, which XBoard sends back at every restart.
        XboardSession x(XboardSession::Opening::Features, {"--threads", "1", "--book", FIXTURE});
        EXPECT_NE(x.start.find("feature option=\"OwnBook -check 1\"\n"), std::string::npos) << x.start;
        EXPECT_NE(x.start.find("feature option=\"BookFile -file " + FIXTURE + "\"\n"), std::string::npos) << x.start;
        EXPECT_EQ(x.say("option OwnBook=1"), "");
        EXPECT_EQ(x.say("option BookFile=" + FIXTURE), "");
        EXPECT_EQ(x.say("post"), "");
        const std::string out = x.until_move("e2e4");
        EXPECT_TRUE(std::regex_match(out, std::regex("0 0 0 0 (e7e5|c7c5|e7e6) \\(book\\)\nmove [a-h1-8]{4}  \n"))) << out;
    }
    {
        UciSession u({"--book", "/nonexistent/book.bin", "uci"});
        u.engine.send("uci");
        const std::string listing = u.engine.read_until("uciok\n");
        EXPECT_NE(listing.find("option name BookFile type string default <empty>\n"), std::string::npos) << listing;
        const std::string out = u.search("go depth 2");
        EXPECT_EQ(out.find("book"), std::string::npos) << out;
        EXPECT_NE(out.find("bestmove"), std::string::npos) << out;
        EXPECT_EQ(u.engine.stderr_text(),
                  "tolvera: book /nonexistent/book.bin: cannot open it (No such file or directory); playing without a book\n");
    }
    EngineProcess missing({"--book"});
    missing.close_stdin();
    EXPECT_EQ(missing.read_to_end(), "");
    EXPECT_EQ(missing.wait_exit(), 2);
    EXPECT_EQ(missing.stderr_text(), "tolvera: --book needs a file\n");
}

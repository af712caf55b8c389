// The Spanish console driven over pipes, byte for byte: every reply up to the next
// prompt is compared whole.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

const std::string PROMPT = "Su jugada: ";
const std::string WHITE_BANNER = " BLANCAS JUEGAN \n\n";
const std::string BLACK_BANNER = " NEGRAS JUEGAN  \n\n";
const std::string REFUSED = "Jugada ilegal o Comando no reconocido\n";
const std::string HELP =
    "                                                 \n"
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
    " libro FICHERO    = juega con el libro de aperturas FICHERO; libro no = sin libro\n"
    " fuerza N, max    = juega a N Elo (800 a 1900), o con toda su fuerza\n";

struct Step {
    std::string line;
    std::string reply;             // everything printed before the prompt that follows
    std::string prompt = PROMPT;   // the N command asks with prompts of its own
};

class Console {
public:
    // Kept whole, prompt included, so a test can check the opening output.
    Console() { start = engine.read_until(PROMPT); }
    // Writes a line and returns what the engine prints before its next prompt.
    std::string say(const std::string& line, const std::string& prompt = PROMPT) {
        engine.send(line);
        std::string out = engine.read_until(prompt);
        // Without the prompt the text may be shorter than it, and the unsigned subtraction would
        // wrap.
        if (engine.found()) out.resize(out.size() - prompt.size());
        else out += "<no prompt>";
        return out;
    }
    void play(const std::vector<Step>& steps) {
        // Stops at the first mismatch, because later replies depend on the steps before them. The
        // assertion returns from play only; the calling test runs on.
        for (const Step& s : steps) ASSERT_EQ(say(s.line, s.prompt), s.reply) << "after line: " << s.line;
    }
    EngineProcess engine;
    std::string start;
};

TEST(Console, StartsWithTheWhiteBannerAndThePrompt) {
    Console c;
    EXPECT_EQ(c.start, WHITE_BANNER + PROMPT);
}

TEST(Console, CommandWordsInAnyCase) {
    Console c;
    c.play({{"help", HELP}, {"AYUDA", HELP}, {"d", WHITE_BANNER}, {"C", ""}, {"D", BLACK_BANNER},
            {"c", ""}, {"d", WHITE_BANNER}, {"new", ""}, {"D", WHITE_BANNER}});
}

TEST(Console, LevelPromptsAndMessage) {
    Console c;
    // After N the next output is the level prompt itself, so the reply is empty and the step names
    // the prompt to wait for. Of these answers, 13 leads on to a depth prompt. The others are
    // taken as seconds from their leading number: diez gives 0 and -3x gives -3.
    c.play({{"N", "", " Nivel: "}, {"5", "Nivel= 5 segundos\n"},
            {"n", "", " Nivel: "}, {"13", "", " Ply: "}, {"7", ""},
            {"n", "", " Nivel: "}, {"diez", "Nivel= 0 segundos\n"},
            {"n", "", " Nivel: "}, {"-3x", "Nivel= -3 segundos\n"}});
}

TEST(Console, PlayerPlayerModeOnlyMakesMoves) {
    Console c;
    // dos is a switch: the second one turns the mode off. In between, each move gets an empty
    // reply, and the banner shows White to move after two half-moves.
    c.play({{"DOS", " Jugador-Jugador SI"}, {"e2e4", ""}, {"E7E5", ""}, {"d", WHITE_BANNER},
            {"dos", " Jugador-Jugador NO"}});
}

TEST(Console, TakeBackNeedsTwoHalfMovesOnTheHistory) {
    Console c;
    // After one half-move r takes nothing back and Black is still to move. After two it takes back
    // just the last one, which is why Black can play e7e5 again.
    c.play({{"dos", " Jugador-Jugador SI"}, {"e2e4", ""}, {"r", BLACK_BANNER},  // first move stays
            {"e7e5", ""}, {"r", BLACK_BANNER}, {"e7e5", ""}, {"d", WHITE_BANNER}});
}

TEST(Console, RefusedLines) {
    Console c;
    // Command words must match exactly: a blank before or after quit, or after GO, makes the line
    // unknown.
    for (const char* line : {" quit", "quit ", "", "e2-e4", "e2e5", "e7e5", "xyzzy", "e2", "GO "})
        EXPECT_EQ(c.say(line), REFUSED) << '"' << line << '"';
}

TEST(Console, ALongLineIsCutAndItsRestDiscarded) {
    Console c;
    // Were the tail read as a line of its own, its QUIT would end the program.
    EXPECT_EQ(c.say(std::string(300, 'x') + "quit"), REFUSED);
    // An extra reply from the discarded tail would turn up here in place of the banner.
    EXPECT_EQ(c.say("d"), WHITE_BANNER);
}

// The square named is where the king would stand after the refused move: e1 when another piece
// moves, e2 when the king itself steps there.
TEST(Console, CheckMessagesNameTheKingsSquare) {
    Console white;
    white.play({{"dos", " Jugador-Jugador SI"}, {"f2f3", ""}, {"e7e5", ""}, {"g2g4", ""}, {"d8h4", ""},
                {"a2a3", "\nRey blanco en e1 en jaque\n" + REFUSED}});
    Console king_steps_in;
    king_steps_in.play({{"dos", " Jugador-Jugador SI"}, {"e2e4", ""}, {"d7d5", ""}, {"e4d5", ""},
                        {"c8g4", ""}, {"e1e2", "\nRey blanco en e2 en jaque\n" + REFUSED}});
    Console black;
    black.play({{"dos", " Jugador-Jugador SI"}, {"e2e4", ""}, {"f7f6", ""}, {"d2d4", ""}, {"g7g5", ""},
                {"d1h5", ""}, {"a7a6", "\nRey negro en e8 en jaque\n" + REFUSED}});
}

TEST(Console, CastlingIsEnteredAsTheKingsMove) {
    Console c;
    // The replies show no pieces, so the castling is proved by what follows: f1e1 and g1h1 can be
    // played only if it put rook and king on those squares.
    c.play({{"dos", " Jugador-Jugador SI"}, {"e2e4", ""}, {"e7e5", ""}, {"g1f3", ""}, {"b8c6", ""},
            {"f1c4", ""}, {"g8f6", ""}, {"e1g1", ""}, {"a7a6", ""},
            {"f1e1", ""}, {"a6a5", ""}, {"g1h1", ""}});  // rook on f1, king on g1
    Console through_attack;
    // The bishop on a6 looks down the open diagonal to f1, so the king may not pass that square,
    // though neither e1 nor g1 is attacked.
    through_attack.play({{"dos", " Jugador-Jugador SI"}, {"e2e4", ""}, {"b7b6", ""}, {"f1a6", ""},
                         {"c8a6", ""}, {"g1f3", ""}, {"h7h6", ""}, {"e1g1", REFUSED}});
}

TEST(Console, ListsTheMovesLastGenerated) {
    Console c;
    EXPECT_EQ(c.say("lm"), "\n Lista de movimientos, hay 0 \n\n Lista de movimientos, hay 0 \n\n");
    EXPECT_EQ(c.say("e2e5"), REFUSED);  // generates the twenty moves of the start position
    const std::string list = c.say("LM");
    const std::string head = "\n Lista de movimientos, hay 20 \n\n Lista de movimientos, hay 20 \n";
    ASSERT_EQ(list.substr(0, head.size()), head);
    std::string rest = list.substr(head.size());
    // Sixteen pawn moves and four knight moves make up the twenty, so P and C are the only piece
    // letters. The number that ends a row is left open.
    const std::regex row(R"( (\d+)  ([PC][a-h][1-8]-[a-h][1-8]) -?\d+  \n)");
    std::smatch m;
    for (int i = 0; i < 20; ++i) {
        // match_continuous ties each match to the start of what remains, so stray text between two
        // rows fails the test.
        ASSERT_TRUE(std::regex_search(rest, m, row, std::regex_constants::match_continuous)) << rest;
        EXPECT_EQ(std::stoi(m[1]), i);
        rest = m.suffix();
    }
    EXPECT_EQ(rest, "\n");
}

TEST(Console, QuitWordsEndWithStatusOne) {
    for (const char* word : {"q", "QUIT", "exit", "QuIt"}) {
        Console c;
        c.engine.send(word);
        EXPECT_EQ(c.engine.wait_exit(), 1) << word;
        EXPECT_EQ(c.engine.read_to_end(), "") << word;
    }
}

TEST(Console, EndOfInputEndsAsQuitDoes) {
    Console c;
    c.engine.close_stdin();
    EXPECT_EQ(c.engine.wait_exit(), 1);
    EXPECT_EQ(c.engine.read_to_end(), "");
}

TEST(Console, XboardHandsOverAndTheConsoleReturnsAtEndOfInput) {
    Console c;
    c.engine.send("xboard");
    c.engine.send("protover 2");
    const std::string features = c.engine.read_until("done=1\n");
    // The first 23 characters run up to the = after myname; the name itself is not compared.
    EXPECT_EQ(features.substr(0, 23), "\nfeature name=0 myname=");
    // The end of input is met twice: it ends the xboard session, the console prints its prompt
    // once more, then meets it too and exits with status 1.
    c.engine.close_stdin();
    EXPECT_EQ(c.engine.read_to_end(), PROMPT);
    EXPECT_EQ(c.engine.wait_exit(), 1);
}

TEST(Console, EvaluationLine) {
    Console c;
    EXPECT_TRUE(std::regex_match(c.say("eval"), std::regex("Evaluacion: -?[0-9]+\n")));
}

// Searching commands, kept shallow with level 13 and a depth.

std::string set_depth(Console& c, int depth) {
    // The three replies are joined, so the callers' check for an empty result covers all of them.
    std::string out = c.say("n", " Nivel: ");
    out += c.say("13", " Ply: ");
    return out + c.say(std::to_string(depth));
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Console, AMoveIsAnsweredBetweenTheTwoBanners) {
    Console c;
    ASSERT_EQ(set_depth(c, 2), "");
    const std::string out = c.say("e2e4");
    // Checked before the cuts below, whose unsigned subtraction needs a reply at least this long.
    ASSERT_GE(out.size(), BLACK_BANNER.size() + WHITE_BANNER.size());
    EXPECT_EQ(out.substr(0, BLACK_BANNER.size()), BLACK_BANNER);
    EXPECT_EQ(out.substr(out.size() - WHITE_BANNER.size()), WHITE_BANNER);
    EXPECT_EQ(count(out, "Mi jugada: "), 1);
    EXPECT_TRUE(std::regex_search(out, std::regex("Mi jugada: [PCATDR][a-h][1-8][-x][a-h][1-8] {27}\n ")))
        << out;
    EXPECT_EQ(count(out, " Ply ( 2)"), count(out, " Ply ( 1)")) << "both iterations searched";
    EXPECT_EQ(count(out, " Ply ( 3)"), 0) << "the depth limit holds";
}

TEST(Console, GoPlaysTheSideToMoveAndAutoThirtyHalfMoves) {
    Console c;
    ASSERT_EQ(set_depth(c, 1), "");
    const std::string go = c.say("go");
    EXPECT_EQ(count(go, "Mi jugada: "), 1);
    EXPECT_EQ(go.substr(go.size() - BLACK_BANNER.size()), BLACK_BANNER);
    // The prompt comes back only after the whole run, so this one reply holds all thirty moves.
    const std::string autoplay = c.say("auto");
    EXPECT_EQ(count(autoplay, "Mi jugada: "), 30);
    EXPECT_EQ(c.say("d"), BLACK_BANNER) << "31 half-moves in all: black to move";
}

// The console ignores a CR before the line end, as the line end itself: a front end
// or terminal on another platform sends CR LF.
TEST(Console, ConsoleTakesCrLfLinesLikeLfLines) {
    EngineProcess engine;
    engine.send_raw("DOS\r\n");
    engine.send_raw("e2e4\r\n");
    engine.send_raw("D\r\n");
    const std::string out = engine.read_until(" NEGRAS JUEGAN  \n");
    EXPECT_TRUE(engine.found()) << out;
    EXPECT_NE(out.find(" Jugador-Jugador SI"), std::string::npos) << out;
    EXPECT_EQ(out.find("Jugada ilegal"), std::string::npos) << out;
    engine.send_raw("QUIT\r\n");
    EXPECT_EQ(engine.wait_exit(), 1);
}

TEST(Console, EndOfInputEndsAConsoleSearchAndTheProgram) {
    const std::vector<std::vector<std::string>> dialogues = {{"N", "13", "40", "GO"}, {"GO"}};
    for (const auto& lines : dialogues) {
        EngineProcess engine;
        for (const std::string& line : lines) engine.send(line);
        engine.close_stdin();
        const std::string out = engine.read_to_end(20000);
        EXPECT_NE(out.find("Mi jugada: "), std::string::npos) << lines.size() << " lines: " << out;
        EXPECT_EQ(engine.wait_exit(20000), 1) << lines.size() << " lines";
    }
}

}  // namespace

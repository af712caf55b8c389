// The console's words for a person over pipes: a game typed in algebraic notation,
// then the board, the move list, the FEN and the PGN, the PGN read back by Debian's
// pgn-extract, and every bad argument refused with the game left as it was.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "support/engine_process.h"

namespace {

const std::string PROMPT = "Su jugada: ";
const std::string PGN_EXTRACT = "/usr/games/pgn-extract";

struct Console {
    // Takes the opening output up to the first prompt, so that the first say returns just the
    // reply to its own line.
    Console() { engine.read_until(PROMPT); }
    std::string say(const std::string& line) {
        engine.send(line);
        std::string out = engine.read_until(PROMPT);
        // The prompt is cut off only when it was seen: otherwise out may be shorter than PROMPT
        // and the unsigned subtraction would wrap. The marker added instead makes the failed
        // comparison show what happened.
        if (engine.found()) out.resize(out.size() - PROMPT.size());
        else out += "<no prompt>";
        return out;
    }
    EngineProcess engine;
};

struct TempDir {
    TempDir() {
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char name[] = "/tmp/tolvera-record-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

// A file that cannot be opened reads as empty text.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The final position pgn-extract reaches when it plays the file's moves, as the FEN
// comment it adds after the last move.
std::string final_fen_by_pgn_extract(const std::string& pgn_path, const std::string& dir) {
    const std::string out = dir + "/extracted.pgn", log = dir + "/pgn-extract.log";
    const std::string command = PGN_EXTRACT + " -s -F -o '" + out + "' '" + pgn_path + "' 2>'" + log + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    // With -s the program keeps quiet about its progress, so text in the log means it objected to
    // something.
    EXPECT_EQ(file_text(log), "");
    const std::string text = file_text(out);
    const std::size_t open = text.find("{ \""), close = text.find("\" }");
    if (open == std::string::npos || close == std::string::npos) return "<no FEN comment in: " + text + ">";
    // The opening marker is three characters long. In { "abc" } open is 0 and close is 6, so three
    // characters are taken from index 3.
    return text.substr(open + 3, close - open - 3);
}

// The first four fields: pgn-extract writes the en passant square after every double
// step and counts the clocks its own way.
std::string placement_side_castling(const std::string& fen) {
    // Reads the blank-separated fields in order and stops after the castling rights, so the en
    // passant square and both counters drop out of the comparison.
    std::istringstream in(fen);
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

TEST(ConsoleRecord, AGameTypedInAlgebraicNotationIsShownKeptAndReadBack) {
    // Checked first, as a missing program would otherwise show up later as a puzzling failure of
    // the replay.
    ASSERT_EQ(access(PGN_EXTRACT.c_str(), X_OK), 0) << "pgn-extract is missing: bash scripts/setup.sh --tests";
    TempDir dir;
    Console c;
    // With both sides typed, the engine makes no move of its own; that is why each move below
    // expects an empty reply.
    EXPECT_EQ(c.say("dos"), " Jugador-Jugador SI");
    // Pawn and piece moves, captures by case (exd5 a pawn, Axc6 a bishop), the long
    // form, both castlings, en passant and a promotion.
    for (const char* move : {"e4", "d5", "exd5", "Cf6", "Ab5+", "c6", "dxc6", "Db6", "cxb7+", "Ad7", "Pb7xa8D",
                             "Dxb5", "Cf3", "e5", "a3", "e4", "d4", "exd3", "O-O", "Ac6", "Te1", "Ae7", "Ag5", "O-O"})
        ASSERT_EQ(c.say(move), "") << move;
    // The bishop has left c1 and the pawn has left d2, so both knights reach d2. The board that
    // follows shows that neither has moved.
    EXPECT_EQ(c.say("Cd2"), "Jugada ambigua: Cd2 puede ser Cb1-d2, Cf3-d2\n");
    EXPECT_EQ(c.say("tablero"),
              "\n"
              " 8  D c . . . t r .\n"
              " 7  p . . . a p p p\n"
              " 6  . . a . . c . .\n"
              " 5  . d . . . . A .\n"
              " 4  . . . . . . . .\n"
              " 3  P . . p . C . .\n"
              " 2  . P P . . P P P\n"
              " 1  T C . D T . R .\n"
              "\n"
              "    a b c d e f g h\n"
              "\n"
              " Juegan blancas\n"
              " Enroques: blancas ninguno, negras ninguno\n"
              " Al paso: -\n"
              " Ultima jugada: Re8-g8\n"
              "\n");
    // The list is written from the moves made, not echoed: Pb7xa8D comes back as bxa8=D, and Te1,
    // typed without a check sign, as Te1+.
    const std::string moves =
        "1. e4 d5 2. exd5 Cf6 3. Ab5+ c6 4. dxc6 Db6 5. cxb7+ Ad7 6. bxa8=D Dxb5 7. Cf3\n"
        "e5 8. a3 e4 9. d4 exd3 10. O-O Ac6 11. Te1+ Ae7 12. Ag5 O-O\n";
    EXPECT_EQ(c.say("jugadas"), moves);
    // FEN uses English letters where the console uses Spanish ones. The clock is 6 because six
    // half-moves follow the capture exd3, and 13 is the move White is about to begin.
    const std::string fen = "Qn3rk1/p3bppp/2b2n2/1q4B1/8/P2p1N2/1PP2PPP/RN1QR1K1 w - - 6 13";
    EXPECT_EQ(c.say("fen"), fen + "\n");
    const std::string pgn = c.say("pgn");
    EXPECT_NE(pgn.find("[Event \""), std::string::npos);
    EXPECT_NE(pgn.find("\n[Result \"*\"]\n\n1. e4 d5 2. exd5 Nf6 3. Bb5+ c6 4. dxc6 Qb6 5. cxb7+ Bd7 6. bxa8=Q Qxb5"),
              std::string::npos)
        << pgn;
    // A game from the usual start carries no FEN tag; the set-up game in the next test does.
    EXPECT_EQ(pgn.find("[FEN"), std::string::npos);

    const std::string path = dir.path + "/partida.pgn";
    EXPECT_EQ(c.say("guardar " + path), "Partida guardada en " + path + "\n");
    EXPECT_EQ(file_text(path), pgn);
    // An independent replay: the moves as written to the file must lead to the very FEN the engine
    // reports, clocks included.
    EXPECT_EQ(final_fen_by_pgn_extract(path, dir.path), fen);
    // None of it moved anything.
    EXPECT_EQ(c.say("fen"), fen + "\n");
    EXPECT_EQ(c.say("jugadas"), moves);
}

TEST(ConsoleRecord, ASetUpPositionStartsTheRecordAndKeepsItsFenTags) {
    TempDir dir;
    Console c;
    // Black is to move, so the list has to open with 1... and White's first move is numbered 2.
    const std::string start = "4k3/P7/8/8/8/8/8/4K2R b K - 0 1";
    EXPECT_EQ(c.say("FEN " + start), " NEGRAS JUEGAN  \n\n");
    EXPECT_EQ(c.say("fen"), start + "\n");
    EXPECT_EQ(c.say("dos"), " Jugador-Jugador SI");
    for (const char* move : {"Rd7", "a8=C", "Re6", "O-O"}) ASSERT_EQ(c.say(move), "") << move;
    EXPECT_EQ(c.say("jugadas"), " Desde: " + start + "\n1... Rd7 2. a8=C Re6 3. O-O\n");
    const std::string path = dir.path + "/desde.pgn";
    EXPECT_EQ(c.say("guardar " + path), "Partida guardada en " + path + "\n");
    const std::string pgn = file_text(path);
    EXPECT_NE(pgn.find("[SetUp \"1\"]\n[FEN \"" + start + "\"]\n\n1... Kd7 2. a8=N Ke6 3. O-O *\n"), std::string::npos)
        << pgn;
    EXPECT_EQ(placement_side_castling(final_fen_by_pgn_extract(path, dir.path)), "N7/8/4k3/8/8/8/8/5RK1 b -");
}

TEST(ConsoleRecord, BadArgumentsAreRefusedAndTheGameStays) {
    TempDir dir;
    Console c;
    EXPECT_EQ(c.say("dos"), " Jugador-Jugador SI");
    for (const char* move : {"e4", "e5", "Cf3"}) ASSERT_EQ(c.say(move), "") << move;
    const std::string fen = c.say("fen"), moves = c.say("jugadas"), board = c.say("tablero");
    ASSERT_EQ(moves, "1. e4 e5 2. Cf3\n");
    const std::string refused = "Jugada ilegal o Comando no reconocido\n";
    // A 10000-character line gets this reply when it begins with fen or guardar; one made of the
    // letter e gets the ordinary refusal.
    const std::string too_long = "Linea demasiado larga: no se ha hecho nada\n";
    const std::string setboard_refusal = "tellusererror Illegal position\n";
    const std::string missing = dir.path + "/no/such/folder/x.pgn";
    const struct {
        std::string line, reply;
    } cases[] = {
        {"fen garbage", setboard_refusal},
        {"fen 8/8/8/8/8/8/8/K7 w - - 0 1", setboard_refusal},        // no black king
        {"fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRRRRRRRRRRRR w", setboard_refusal},
        {"fen " + std::string(10000, '8'), too_long},
        {"guardar " + std::string(10000, 'x'), too_long},
        {"guardar", "Falta el nombre del fichero: guardar FICHERO\n"},
        {"guardar " + dir.path, "No se pudo guardar la partida en " + dir.path + ": Is a directory\n"},
        {"guardar " + missing, "No se pudo guardar la partida en " + missing + ": No such file or directory\n"},
        {"tablero x", "tablero no lleva argumentos\n"},
        {"Jugadas 1 2", "Jugadas no lleva argumentos\n"},
        {"pgn -", "pgn no lleva argumentos\n"},
        {"fenx", refused},
        {"Cxe5", refused},                 // no knight reaches e5
        {"Ac4", refused},                  // White's bishop move, and Black is to move
        {std::string(10000, 'e'), refused},
        {"Cf3" + std::string(300, '+'), refused},
    };
    // The cases share one process, so a tail left unread by a long line would shift the replies of
    // the cases after it. The failure text is cut to 40 characters because some lines run to
    // thousands.
    for (const auto& step : cases) EXPECT_EQ(c.say(step.line), step.reply) << step.line.substr(0, 40);
    EXPECT_EQ(c.say("fen"), fen);
    EXPECT_EQ(c.say("jugadas"), moves);
    EXPECT_EQ(c.say("tablero"), board);
    // ls -A prints nothing for an empty folder, and test -z then returns 0.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir.path + "')\"").c_str()), 0) << "a file was left behind";
}

}  // namespace

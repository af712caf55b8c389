// The game since the start or the last setup, read back from the game history: the
// console's board diagram, move list, FEN and PGN.
#pragma once

#include <string>
#include <vector>

struct RecordedMove {
    int side;              // the side that played it
    std::string spanish;   // Cf3, as the console writes moves for a person
    std::string english;   // Nf3, as PGN wants it
};

struct GameRecord {
    std::string start_fen;  // the position the record starts from
    int start_side = 0;
    std::vector<RecordedMove> moves;
    std::string result;     // "1-0", "0-1", "1/2-1/2" for mate and stalemate on the board, else "*"
};

// Replays the game from its start to name each move; the position, the game history,
// the side to move and the key are left exactly as they were.
GameRecord read_game_record();

std::string record_move_list(const GameRecord& record, bool spanish);  // "1. e4 e5 2. Cf3", wrapped
std::string game_pgn(const GameRecord& record);                        // tags, movetext, result

void print_board_diagram();  // tablero
void print_game_moves();     // jugadas
void print_fen();            // fen
void print_pgn();            // pgn

// Writes text to path whole or not at all: false, with errno set, when it cannot.
// A fuzz target replaces it so that no file is written.
extern bool (*write_text_file)(const char* path, const std::string& text);
bool write_text_file_atomically(const char* path, const std::string& text);

// Captures what the process writes to standard output (descriptor 1, through stdio or
// not) while a piece of code runs, by pointing the descriptor at a temporary file.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

template <typename F>
std::string capture_stdout(F&& run) {
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    run();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(sink);
    return text;
}

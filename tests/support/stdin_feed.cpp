#include "support/stdin_feed.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

bool feed_stdin(const std::string& text) {
    char path[] = "/tmp/tolvera_stdin_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    std::FILE* f = fdopen(fd, "w");
    const bool written = f != nullptr && std::fputs(text.c_str(), f) >= 0;
    if (f != nullptr) std::fclose(f);
    // The open stream keeps the file's contents after its name is gone.
    const bool reopened = written && std::freopen(path, "r", stdin) != nullptr;
    std::remove(path);
    // Unbuffered as the program's standard input is (freopen drops the mode).
    if (reopened) std::setvbuf(stdin, nullptr, _IONBF, 0);
    return reopened;
}

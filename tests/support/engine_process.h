// Drives the real engine binary over pipes, as a front end or a person at a terminal
// would: write one line, read until the expected reply, then write the next. The
// search stops on waiting input, so a test must never write ahead of the reply.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class EngineProcess {
public:
    // Starts TOLVERA_BINARY with the given arguments, stdin/stdout/stderr on pipes.
    explicit EngineProcess(const std::vector<std::string>& args = {});
    ~EngineProcess();  // kills the process if it is still running
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    void send(std::string_view line);      // writes line + "\n"
    void send_raw(std::string_view text);  // writes text as it stands

    // Standard output up to and including the first `expected`; the rest stays
    // buffered for the next read. On timeout or end of output: everything read so
    // far, and found() is false.
    std::string read_until(std::string_view expected, int timeout_ms = 10000);
    bool found() const { return found_; }

    // Everything the process writes to standard output until it closes it.
    std::string read_to_end(int timeout_ms = 10000);

    void close_stdin();
    // Exit status once the process has ended; -1 if it did not end within the
    // timeout, 128 + signal if a signal ended it.
    int wait_exit(int timeout_ms = 10000);

    const std::string& stderr_text() const { return err_; }  // collected while reading

    // What the system reports of the running process: the processor time it has used,
    // the memory it holds (its resident set) and its threads. -1 when the process is gone.
    long long cpu_time_ms() const;
    long long resident_mb() const;
    int thread_count() const;  // the threads it runs now

private:
    bool pump(int timeout_ms);  // one poll of both pipes; false at end of stdout or timeout

    pid_t pid_ = -1;
    int in_fd_ = -1, out_fd_ = -1, err_fd_ = -1;
    std::string out_, err_;
    bool found_ = false;
    int status_ = -1;
};

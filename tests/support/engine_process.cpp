#include "support/engine_process.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {
using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as no limit and would wait for ever.
int ms_left(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
}  // namespace

EngineProcess::EngineProcess(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        // When the test itself runs without standard input (or output), pipe() hands out
        // descriptors 0 to 2: lift the child's ends above them before closing anything.
        const int child_in = fcntl(in[0], F_DUPFD, 3);
        const int child_out = fcntl(out[1], F_DUPFD, 3);
        const int child_err = fcntl(err[1], F_DUPFD, 3);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        dup2(child_in, 0);
        dup2(child_out, 1);
        dup2(child_err, 2);
        for (int fd : {child_in, child_out, child_err}) close(fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TOLVERA_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TOLVERA_BINARY, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers that fork
        // copied from the parent, and wait_exit then reports 127.
        _exit(127);
    }
    // The parent must drop its copies of the child's ends: while it held the write end of out,
    // reading would never reach end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_fd_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
    // A test that fails with the engine gone must not die of SIGPIPE on the next write.
    std::signal(SIGPIPE, SIG_IGN);
}

EngineProcess::~EngineProcess() {
    // Once wait_exit has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_fd_, out_fd_, err_fd_})
        if (fd >= 0) close(fd);
}

void EngineProcess::send_raw(std::string_view text) {
    while (!text.empty() && in_fd_ >= 0) {
        const ssize_t n = write(in_fd_, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void EngineProcess::send(std::string_view line) {
    send_raw(std::string(line) + "\n");
}

bool EngineProcess::pump(int timeout_ms) {
    // poll skips entries whose descriptor is negative, so a closed pipe drops out.
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    if ((out_fd_ < 0 && err_fd_ < 0) || poll(fds, 2, timeout_ms) <= 0) return false;
    char buf[4096];
    // A hang-up can come without data; read then returns 0 and the descriptor is retired, or poll
    // would report it at once on every later call.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = read(err_fd_, buf, sizeof buf);
        if (n > 0) {
            err_.append(buf, static_cast<std::size_t>(n));
        } else {
            close(err_fd_);
            err_fd_ = -1;
        }
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
        const ssize_t n = read(out_fd_, buf, sizeof buf);
        if (n > 0) {
            out_.append(buf, static_cast<std::size_t>(n));
        } else {
            close(out_fd_);
            out_fd_ = -1;
        }
    }
    return true;
}

std::string EngineProcess::read_until(std::string_view expected, int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t at;
    // Searching the whole buffer after each pump finds a reply split over two reads.
    while ((at = out_.find(expected)) == std::string::npos) {
        if (out_fd_ < 0 || (!pump(ms_left(end)) && ms_left(end) == 0)) {
            found_ = false;
            return std::exchange(out_, std::string());
        }
    }
    found_ = true;
    std::string head = out_.substr(0, at + expected.size());
    out_.erase(0, at + expected.size());
    return head;
}

std::string EngineProcess::read_to_end(int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out_fd_ >= 0 && ms_left(end) > 0) pump(ms_left(end));
    found_ = out_fd_ < 0;
    return std::exchange(out_, std::string());
}

void EngineProcess::close_stdin() {
    if (in_fd_ >= 0) close(in_fd_);
    in_fd_ = -1;
}

int EngineProcess::wait_exit(int timeout_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (status_ < 0) {
        int st = 0;
        const pid_t r = waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            // An exit code of 3 gives 3, signal 9 gives 128 + 9 = 137. The value is kept, so a
            // later call does not wait for the reaped child again.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (ms_left(end) == 0) return -1;
        // Keep draining the pipes so a process blocked on a full pipe can finish.
        if (!pump(10)) usleep(10000);
    }
    // The child's last error text may still be in the pipe; a zero timeout takes what is there
    // without waiting.
    while (err_fd_ >= 0 && pump(0)) {
    }
    return status_;
}

long long EngineProcess::cpu_time_ms() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return -1;
    // The fields after the command's name, which is in parentheses and may hold blanks:
    // utime and stime are the 12th and 13th of them, in clock ticks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 0; i < 11; ++i) fields >> field;
    if (!(fields >> user >> system)) return -1;
    return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

long long EngineProcess::resident_mb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) / 1024;
    return -1;
}

int EngineProcess::thread_count() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

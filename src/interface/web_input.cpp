// The UCI loop's input in the browser, where the engine runs in a Web Worker and the
// page posts it one command line per message.
//
// Threaded build: main() runs on a pthread of its own (PROXY_TO_PTHREAD), so the
// worker's own thread stays free to take messages. Its onmessage hands each line to
// web_input_line, which queues it under a mutex; the loop waits on the queue, and the
// search's poll only looks at it.
//
// Single-threaded build: the loop and the search run on the worker's one thread, whose
// message events cannot be delivered while a search runs. The two input functions are
// JavaScript imports (web/engine-lib.js) under Asyncify: waiting for a line unwinds the
// stack back to the event loop until a message comes, and the search's poll, at most
// once every few milliseconds, unwinds to let queued messages in and then rewinds into
// the search. Asyncify instruments only the functions that may lead to those imports
// (the search's, through its stop test, among them). bench/web_nps.mjs measures the
// cost: the instrumentation, against a build without it, up to 7 % of the bench (best
// against best; the median runs were even), and the yields under 1 % of a search.
// The alternatives lose more: a search cut into slices that return to the event loop
// would be a second search driver, and a worker stopped by being terminated would
// answer no bestmove.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "interface/uci_input.h"

#ifdef __EMSCRIPTEN_PTHREADS__
#include <condition_variable>
#include <mutex>
#include <string>

namespace {
std::mutex queue_mutex;
std::condition_variable queue_filled;
std::string queue;         // characters posted and not yet read
std::size_t queue_read = 0;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void web_input_line(const char* line) {
    {
        const std::lock_guard<std::mutex> lock(queue_mutex);
        if (queue_read == queue.size()) {
            queue.clear();
            queue_read = 0;
        }
        queue += line;
        queue += '\n';
    }
    queue_filled.notify_one();
}

int uci_input_char() {
    std::unique_lock<std::mutex> lock(queue_mutex);
    queue_filled.wait(lock, [] { return queue_read < queue.size(); });
    return static_cast<unsigned char>(queue[queue_read++]);
}

bool uci_input_ready() {
    const std::lock_guard<std::mutex> lock(queue_mutex);
    return queue_read < queue.size();
}

#else

extern "C" {
int web_input_wait_char();  // engine-lib.js: the next character, after a wait for a message if need be
int web_input_poll();       // engine-lib.js: 1 when a character is queued (may yield first)
}

int uci_input_char() { return web_input_wait_char(); }
bool uci_input_ready() { return web_input_poll() != 0; }

#endif
#endif

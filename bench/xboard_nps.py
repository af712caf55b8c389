#!/usr/bin/env python3
"""One timed conversation with a chess engine over pipes; prints "NODES MILLISECONDS".

  xboard_nps.py xboard SECONDS FEN|startpos [--pre LINE]... -- COMMAND...
      fixed time per move ("st"), nodes and time from the last thinking line
  xboard_nps.py uci SECONDS FEN|startpos -- COMMAND...
      "go movetime", nodes and time from the last info line
  xboard_nps.py uci-perft DEPTH -- COMMAND...
      "go perft" from the start position, timed on the wall clock around the command
  xboard_nps.py console-perft DEPTH -- COMMAND...
      a console "perft DEPTH" answering "... depth D: N" and "Time : SECONDS"

With BENCH_TRACE set, both sides of the conversation are copied to standard error.
Every wait has a deadline; on a missing or garbled answer the engine is killed, the reason goes
to standard error and the exit status is 1, so the caller can report the engine and go on.
"""
import os
import queue
import re
import subprocess
import sys
import threading
import time

THINKING = re.compile(r"^\s*(\d+)\s+[-+]?\d+\s+(\d+)\s+(\d+)(\s|$)")  # depth score cs nodes
MOVE = re.compile(r"^(move|My move is\s*:)\s*\S+")
FEATURE = re.compile(r"\b(\w+)=(\"[^\"]*\"|\S+)")
# One line per read of the engine's input: an engine that polls the descriptor before reading a
# buffered line (GNU Chess does) leaves the second of two lines that came together unread.
LINE_GAP = 0.05
TRACE = bool(os.environ.get("BENCH_TRACE"))


class Failure(Exception):
    pass


class Engine:
    """An engine process whose output lines arrive on a queue, so every read can time out."""

    def __init__(self, argv):
        try:
            self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True, bufsize=1,
                                         start_new_session=True, errors="replace")
        except OSError as error:
            raise Failure("cannot start: %s" % error)
        self.lines = queue.Queue()
        self.features = {}  # xboard "feature" pairs seen so far
        threading.Thread(target=self._pump, daemon=True).start()

    def _pump(self):
        for line in self.proc.stdout:
            line = line.rstrip("\r\n")
            if TRACE:
                print("< " + line, file=sys.stderr, flush=True)
            self.lines.put(line)
        self.lines.put(None)

    def send(self, line):
        if TRACE:
            print("> " + line, file=sys.stderr, flush=True)
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
            time.sleep(LINE_GAP)
        except OSError:
            raise Failure("engine closed its input (crashed?) before: " + line)

    def read(self, deadline):
        """Next line, or None at the deadline; end of output is a failure."""
        try:
            line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
        except queue.Empty:
            return None
        if line is None:
            raise Failure("engine ended its output (exit status %s)" % self.proc.poll())
        if line.startswith("feature "):
            self.features.update(FEATURE.findall(line))
        return line

    def wait_for(self, pattern, seconds, what):
        deadline = time.monotonic() + seconds
        while True:
            line = self.read(deadline)
            if line is None:
                raise Failure("no %s within %g s" % (what, seconds))
            match = re.search(pattern, line)
            if match:
                return match

    def close(self):
        try:
            self.send("quit")
            self.proc.wait(timeout=2)
        except (Failure, subprocess.TimeoutExpired):
            pass
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, 9)  # its own session: takes any helper process with it
            self.proc.wait()


def edit_lines(fen):
    """The protocol's edit mode, for engines without setboard: White to move, castling implied
    by kings and rooks on their home squares."""
    placement, to_move = fen.split()[:2]
    if to_move != "w":
        raise Failure("edit mode sets up White to move only")
    white, black = [], []
    for rank_index, row in enumerate(placement.split("/")):
        file_index = 0
        for ch in row:
            if ch.isdigit():
                file_index += int(ch)
                continue
            square = "abcdefgh"[file_index] + str(8 - rank_index)
            (white if ch.isupper() else black).append(ch.upper() + square)
            file_index += 1
    return ["edit", "#"] + white + ["c"] + black + ["."]


def six_fields(fen):
    fields = fen.split()
    return " ".join(fields + ["-", "-", "0", "1"][len(fields) - 2:]) if len(fields) < 6 else fen


def synchronise(engine, number):
    """Every line sent so far has been read once the answer comes; an engine without ping
    only costs the wait, the search after it has its own deadlines."""
    engine.send("ping %d" % number)
    try:
        engine.wait_for(r"^pong %d\b" % number, 5, "answer to ping")
    except Failure:
        pass


def xboard_search(engine, seconds, fen, pre):
    engine.send("xboard")
    engine.send("protover 2")
    # Version-1 engines never say done=1, and GNU Chess says it only once more lines have come.
    try:
        engine.wait_for(r"^feature.*\bdone=1", 3, "end of features")
    except Failure:
        pass
    for line in ["new", "force"] + pre:
        engine.send(line)
    synchronise(engine, 1)
    if fen != "startpos":
        # Edit mode only for an engine that refused setboard: GNU Chess may announce it late.
        edit = engine.features.get("setboard") == "0"
        for line in (edit_lines(fen) if edit else ["setboard " + six_fields(fen)]):
            engine.send(line)
    engine.send("st %d" % seconds)
    engine.send("post")
    synchronise(engine, 2)
    engine.send("go")
    start = time.monotonic()
    nudged = False
    last = None
    while True:
        line = engine.read(start + (2 * seconds + 10 if nudged else seconds + 1))
        if line is None:
            if nudged:
                raise Failure("no move within %d s of a %d s search" % (2 * seconds + 10, seconds))
            engine.send("?")  # "move now", for engines whose time per move is only an average
            nudged = True
            continue
        found = THINKING.match(line)
        if found:
            if last is None and nudged:
                raise Failure("the search began only with the move-now line (input stalled)")
            last = (int(found.group(3)), int(found.group(2)) * 10)
        elif MOVE.match(line):
            break
    if last is None or last[1] == 0:
        raise Failure("no thinking line with a time before the move")
    return last


def uci_start(engine):
    engine.send("uci")
    engine.wait_for(r"^uciok", 10, "uciok")
    engine.send("isready")
    engine.wait_for(r"^readyok", 30, "readyok")


def uci_search(engine, seconds, fen):
    uci_start(engine)
    engine.send("position startpos" if fen == "startpos" else "position fen " + six_fields(fen))
    engine.send("go movetime %d" % (seconds * 1000))
    deadline = time.monotonic() + 2 * seconds + 10
    last = None
    while True:
        line = engine.read(deadline)
        if line is None:
            raise Failure("no bestmove within %d s" % (2 * seconds + 10))
        nodes, ms = re.search(r"\bnodes (\d+)", line), re.search(r"\btime (\d+)", line)
        if line.startswith("info") and nodes and ms:
            last = (int(nodes.group(1)), int(ms.group(1)))
        if line.startswith("bestmove"):
            break
    if last is None or last[1] == 0:
        raise Failure("no info line with nodes and time")
    return last


def uci_perft(engine, depth):
    uci_start(engine)
    engine.send("position startpos")
    start = time.monotonic()
    engine.send("go perft %d" % depth)
    nodes = int(engine.wait_for(r"^Nodes searched\s*:\s*(\d+)", 120, "perft total").group(1))
    return nodes, round((time.monotonic() - start) * 1000)


def console_perft(engine, depth):
    engine.send("perft %d" % depth)
    nodes = int(engine.wait_for(r"depth %d\s*:\s*(\d+)" % depth, 120, "perft total").group(1))
    seconds = float(engine.wait_for(r"Time\s*:\s*([\d.]+)", 5, "perft time").group(1))
    return nodes, round(seconds * 1000)


def main(args):
    if "--" not in args or len(args) < 4:
        sys.exit(__doc__)
    split = args.index("--")
    mode, options, command = args[0], args[1:split], args[split + 1:]
    pre = [options[i + 1] for i, word in enumerate(options) if word == "--pre"]
    engine = None
    try:
        engine = Engine(command)
        if mode == "xboard":
            result = xboard_search(engine, int(options[0]), options[1], pre)
        elif mode == "uci":
            result = uci_search(engine, int(options[0]), options[1])
        elif mode == "uci-perft":
            result = uci_perft(engine, int(options[0]))
        elif mode == "console-perft":
            result = console_perft(engine, int(options[0]))
        else:
            sys.exit(__doc__)
    except Failure as failure:
        print("%s: %s" % (command[0], failure), file=sys.stderr)
        return 1
    finally:
        if engine:
            engine.close()
    print("%d %d" % result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

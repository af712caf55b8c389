#!/usr/bin/env bash
# Nodes per second and depth reached of the parallel search: every bench position
# (the start position and the 30 test positions) searched for a fixed time under the
# xboard protocol, with 1, 2, 4 and 8 threads; thread counts above the machine's cores
# are not run. The figures of a position come from its last thinking line (nodes,
# hundredths of a second, and the iteration it belongs to).
#
#   bench/threads.sh [ENGINE] [SECONDS]      (defaults: build/tolvera, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
engine=${1:-build/tolvera}
seconds=${2:-1}
cores=$(nproc)
echo "engine $engine, $seconds s per position, $cores cores; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
counts=()
for t in 1 2 4 8; do
  if [ "$t" -le "$cores" ]; then counts+=("$t"); else echo "threads $t: not run, above the $cores cores"; fi
done
python3 - "$engine" "$seconds" src/interface/test_positions.cpp "${counts[@]}" <<'PY'
import re, subprocess, sys, time, select, os
engine, seconds, source = sys.argv[1], int(sys.argv[2]), sys.argv[3]
counts = [int(c) for c in sys.argv[4:]]
fens = ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"]
fens += re.findall(r'"([1-8kqrbnpKQRBNP/]+ [wb] [KQkq-]+ [a-h1-8-]+[^"]*)"', open(source).read())
thinking = re.compile(r"^(\d+) -?\d+ (\d+) (\d+) ")

def search(threads, fen):
    p = subprocess.Popen([engine, "--threads", str(threads)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         text=True, bufsize=1)
    def send(line):
        p.stdin.write(line + "\n"); p.stdin.flush(); time.sleep(0.05)  # one line per read
    for line in ("xboard", "new", "force", "setboard " + fen, "st %d" % seconds, "go"):
        send(line)
    last = None
    deadline = time.time() + seconds * 3 + 30
    while time.time() < deadline:
        line = p.stdout.readline()
        if not line: break
        m = thinking.match(line)
        if m: last = m
        if line.startswith("move "): break
    send("quit")
    p.wait(timeout=30)
    if last is None: return None
    return int(last.group(1)), int(last.group(3)), int(last.group(2))

base = None
for t in counts:
    nodes = centis = depth_sum = 0
    runs = 0
    for fen in fens:
        r = search(t, fen)
        if r is None:
            print("threads %d: no thinking line for %s" % (t, fen), file=sys.stderr); continue
        depth_sum += r[0]; nodes += r[1]; centis += r[2]; runs += 1
    nps = nodes * 100 // max(centis, 1)
    if base is None: base = nps
    print("threads %d: %d positions, %d nodes in %.2f s, %d nodes/s (%.2f x 1 thread), mean depth %.2f"
          % (t, runs, nodes, centis / 100, nps, nps / base, depth_sum / max(runs, 1)), flush=True)
PY
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

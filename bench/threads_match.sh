#!/usr/bin/env bash
# A match of the engine with N search threads against itself with one, under XBoard
# (headless, under xvfb-run), colours alternating; prints the score of the N-thread
# side, its Elo difference and the 95 % error margin of that difference. Any game lost
# on time, or XBoard ending in error, makes it exit with status 1.
#
#   bench/threads_match.sh [THREADS] [GAMES] [ENGINE] [CLOCK] [INCREMENT] [OTHER [OTHER_THREADS]]
#       defaults: 4 threads, 20 games, build/tolvera, 0:10 (minutes:seconds), 0.1 s;
#       the opponent is ENGINE with 1 thread unless OTHER (and its thread count) is given
set -uo pipefail
cd "$(dirname "$0")/.."
threads=${1:-4}
games=${2:-20}
engine=$(realpath "${3:-build/tolvera}")
clock=${4:-0:10}
increment=${5:-0.1}
other=$(realpath "${6:-$engine}")
other_threads=${7:-1}

PATH="$PATH:/usr/games"
for tool in xboard xvfb-run xauth; do
  command -v "$tool" >/dev/null || { echo "$tool not installed (scripts/setup.sh installs it)"; exit 1; }
done
cores=$(nproc)
if [ $((threads + other_threads)) -gt "$cores" ]; then
  echo "note: $threads + $other_threads search threads on $cores cores: the sides compete for them"
fi
echo "$engine with $threads threads against $other with $other_threads, $games games at $clock + $increment s, $cores cores;" \
     "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

work=$(mktemp -d /tmp/tolvera_threads_match.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/first" "$work/second"
pgn=$work/games.pgn
# The first engine (white in odd games) is the threaded one.
HOME=$work/home timeout $((games * 120 + 60)) xvfb-run -a xboard -noGUI \
  -fcp "$engine --threads $threads" -fd "$work/first" -scp "$other --threads $other_threads" -sd "$work/second" \
  -mg "$games" -tc "$clock" -inc "$increment" -autoflag -matchPause 1000 -xexit \
  -sgf "$pgn" -saveSettingsOnExit false -soundProgram true >"$work/xboard.out" 2>&1
status=$?
[ "$status" -eq 0 ] || echo "xboard ended with status $status"
# A loss on time is a fault to find (a search that did not stop), never a result to score.
if grep -E '\{(White|Black) wins on time\}' "$pgn"; then
  echo "FAIL: a game was lost on time"
  status=1
fi

# Game n: the threaded side is white when n is odd. Score from its point of view.
awk -v threads="$threads" -v other_threads="$other_threads" '
  /^\[Result "/ {
    n++; r = substr($0, 10, length($0) - 11)
    if (r == "1/2-1/2") s = 0.5; else if (r == "1-0") s = (n % 2 == 1); else if (r == "0-1") s = (n % 2 == 0); else next
    played++; total += s; squares += s * s
    if (s == 1) w++; else if (s == 0) l++; else d++
  }
  END {
    if (played == 0) { print "no finished games"; exit 1 }
    mean = total / played
    sd = sqrt((squares / played - mean * mean) / played)  # standard error of the mean score
    elo = function_elo(mean)
    lo = function_elo(mean - 1.96 * sd); hi = function_elo(mean + 1.96 * sd)
    printf "%d threads vs %d: +%d -%d =%d of %d games, score %.1f%%, Elo %+.0f (95%% interval %+.0f to %+.0f, +/- %.0f)\n",
           threads, other_threads, w, l, d, played, 100 * mean, elo, lo, hi, (hi - lo) / 2
  }
  function function_elo(p) {
    if (p <= 0) return -999; if (p >= 1) return 999
    return -400 * log(1 / p - 1) / log(10)
  }' "$pgn"
exit "$status"

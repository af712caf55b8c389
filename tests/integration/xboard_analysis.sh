#!/usr/bin/env bash
# Analysis under a real front end: XBoard, headless under xvfb-run, steps through a
# short game in its Analyze File mode with the engine analysing each position, and
# writes the game with the analysis it received as comments. XBoard's debug log and
# that game are then checked.
#
#   xboard_analysis.sh ENGINE
#
# The engine must take every move it is sent during the analysis without playing one
# or reporting an error, answer every "." with a stat01 line, and show an analysis of
# each position: XBoard puts the score and depth of the last thinking line before
# each move into that move's comment, its line into a variation after it.
set -uo pipefail

engine=${1:?usage: xboard_analysis.sh ENGINE}
PATH="$PATH:/usr/games"
for tool in xboard xvfb-run xauth; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed (scripts/setup.sh installs it)"; exit 77; }
done

work=$(mktemp -d /tmp/tolvera_analysis.XXXXXX)
if [ -n "${TOLVERA_MATCH_KEEP:-}" ]; then echo "files kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$work/home"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >"$work/game.pgn" <<'EOF'
[Event "Analysis"]
[Site "?"]
[Date "2027.01.01"]
[Round "1"]
[White "A"]
[Black "B"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 *
EOF
plies=8
analysed=$work/analysed.pgn log=$work/xboard.log

# XBoard stays in the mode once the game is stepped through, and saves the game as
# it ends: it is ended once it has put the last analysis into the game (its debug log
# says so), or after a minute.
HOME=$work/home timeout 60 xvfb-run -a xboard -noGUI -fcp "$engine" -fd "$work" \
  -initialMode AnalyzeFile -lgf "$work/game.pgn" -timeDelay 1 -sgf "$analysed" \
  -saveSettingsOnExit false -soundProgram true -debug -nameOfDebugFile "$log" >"$work/xboard.out" 2>&1 &
xboard_pid=$!
for _ in $(seq 1 600); do
  grep -q "^Append: in='{final score" "$log" 2>/dev/null && break
  kill -0 "$xboard_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$xboard_pid" 2>/dev/null
wait "$xboard_pid" 2>/dev/null
# XBoard itself (below xvfb-run) saves the game as it goes down, which can be after the
# wait returns on a loaded machine: wait for the file to be there and stop growing.
last=-1
for _ in $(seq 1 100); do
  size=$(stat -c %s "$analysed" 2>/dev/null || echo 0)
  [ "$size" -gt 0 ] && [ "$size" -eq "$last" ] && break
  last=$size
  sleep 0.2
done

[ -s "$analysed" ] || { fail "no analysed game saved"; cat "$work/xboard.out"; }
cat "$analysed"
grep -q '>first : accepted analyze' "$log" || fail "XBoard did not take the analyze feature"
grep -q '>first : analyze' "$log" || fail "XBoard sent no analyze"

# Every move after the first has the analysis of the position before it: a comment
# with a score and a depth of at least 5, then a variation of moves. The first was
# made before the analysis began.
comments=$(grep -cE '\{[-+][0-9]+\.[0-9]+/([5-9]|[1-9][0-9])\}' "$analysed")
variations=$(grep -cE '^\(([a-h][1-8]-[a-h][1-8][qrbn]? )+\)$' "$analysed")
[ "$comments" -eq $((plies - 1)) ] || fail "$comments analysed moves of $((plies - 1))"
[ "$variations" -eq $((plies - 1)) ] || fail "$variations variations of $((plies - 1))"
grep -qE '\{final score [-+][0-9]+\.[0-9]+/[0-9]+\}' "$analysed" || fail "no analysis of the last position"

from_engine=$(grep '<first : ' "$log" | sed 's/^[0-9]* <first : //')
if printf '%s\n' "$from_engine" | grep -E '^(move |Error|tellusererror|Illegal)'; then fail "the engine moved or refused something"; fi
# Each "." sent during the analysis has its stat01 line (XBoard goes on sending them
# after the exit, which leaves nothing to report).
dots=$(awk '/>first : analyze$/ { on = 1 } />first : exit$/ { on = 0 } on && />first : \.$/ { n++ } END { print n + 0 }' "$log")
stats=$(printf '%s\n' "$from_engine" | grep -cE '^stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+$')
[ "$dots" -gt 0 ] || fail "XBoard asked for no status"
[ "$stats" -ge "$dots" ] || fail "$stats stat01 lines for $dots status requests"

if [ "$failures" -ne 0 ]; then
  grep 'first :' "$log" | tail -60
  exit 1
fi
echo "PASS: $plies positions analysed under XBoard, $stats status lines"

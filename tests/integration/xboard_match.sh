#!/usr/bin/env bash
# A short match under a real front end: XBoard, headless under xvfb-run, plays the
# engine against Fairy-Max at a fast clock with colours alternating, then the saved
# games and XBoard's debug log are checked.
#
#   xboard_match.sh ENGINE [GAMES]
#
# Replies the engine prescribes for protocol words it does not know, and which are
# therefore expected in the log: "Error (unknown command): RANDOM", "... COMPUTER"
# and "... RESULT" (XBoard sends random, computer and result). Any other error
# reply, an illegal-position message, or an illegal move fails the test.
set -uo pipefail

engine=${1:?usage: xboard_match.sh ENGINE [GAMES]}
games=${2:-4}
expected_unknown='^(RANDOM|COMPUTER|RESULT)$'
name='Tolvera II 1.05'

PATH="$PATH:/usr/games"
for tool in xboard xvfb-run fairymax xauth; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed (scripts/setup.sh installs it)"; exit 77; }
done

work=$(mktemp -d /tmp/tolvera_match.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
pgn=$work/games.pgn
log=$work/debug.log

# Fairy-Max is restarted for every game and never told "computer": it crashes on a
# "go" after a word it does not know. The engine asks for a restart itself (reuse=0).
HOME=$work/home timeout 420 xvfb-run -a xboard -noGUI \
  -fcp "$engine" -fd "$work" -scp fairymax -sd "$work" -xreuse2 -secondComputerString "" \
  -mg "$games" -tc 0:15 -inc 0.1 -autoflag -matchPause 1000 -xexit \
  -sgf "$pgn" -saveSettingsOnExit false -soundProgram true \
  -debug -nameOfDebugFile "$log" >"$work/xboard.out" 2>&1
status=$?

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ "$status" -eq 0 ] || fail "xboard ended with status $status"
[ -s "$pgn" ] || { fail "no games saved"; cat "$work/xboard.out"; exit 1; }
cat "$work/xboard.out"

# One summary line per game: number, white, black, result tag, last movetext token,
# and the game-end comment.
summary=$(awk '
  /^\[Event /  { if (n) print_game(); n++; white = black = tag = last = comment = "" }
  /^\[White "/ { white = substr($0, 9, length($0) - 10) }
  /^\[Black "/ { black = substr($0, 9, length($0) - 10) }
  /^\[Result "/ { tag = substr($0, 10, length($0) - 11) }
  !/^\[/ && NF {
    last = $NF
    for (s = $0; match(s, /\{[^}]*\}/); s = substr(s, RSTART + RLENGTH)) comment = substr(s, RSTART, RLENGTH)
  }
  function print_game() { printf "%d|%s|%s|%s|%s|%s\n", n, white, black, tag, last, comment }
  END { if (n) print_game() }' "$pgn")
echo "$summary"

played=$(printf '%s\n' "$summary" | grep -c .)
[ "$played" -eq "$games" ] || fail "$played games saved, $games played"

while IFS='|' read -r n white black tag last comment; do
  case "$tag" in 1-0|0-1|1/2-1/2) ;; *) fail "game $n has no result ($tag)";; esac
  [ "$last" = "$tag" ] || fail "game $n: movetext ends with '$last', result tag '$tag'"
  if [ $((n % 2)) -eq 1 ]; then
    [ "$white" = "$name" ] || fail "game $n: white is '$white', expected '$name'"
  else
    [ "$black" = "$name" ] || fail "game $n: black is '$black', expected '$name'"
  fi
  case "$comment" in
    *"llegal"*) fail "game $n ended on an illegal move: $comment";;
    *"White wins on time"*) [ "$black" = "$name" ] && fail "game $n: lost on time";;
    *"Black wins on time"*) [ "$white" = "$name" ] && fail "game $n: lost on time";;
  esac
done <<<"$summary"

# The log marks lines from the first engine (ours) with "<first :".
from_engine=$(grep '<first : ' "$log" | sed 's/^[0-9]* <first : //')
moves=$(printf '%s\n' "$from_engine" | grep -c '^move ')
[ "$moves" -ge "$games" ] || fail "only $moves moves from the engine"
grep -q '>first : accepted myname' "$log" || fail "XBoard did not take the engine's name"
unknown=$(printf '%s\n' "$from_engine" | sed -n 's/^Error (unknown command): //p' | sort -u)
for word in $unknown; do
  [[ $word =~ $expected_unknown ]] || fail "engine refused '$word' from XBoard"
done
if printf '%s\n' "$from_engine" | grep -E '^(tellusererror|Illegal|ERROR)'; then
  fail "engine reported an error"
fi
if grep -iE 'illegal move.*first|first.*illegal move' "$log"; then fail "XBoard saw an illegal move"; fi

if [ "$failures" -ne 0 ]; then
  echo "--- games"; cat "$pgn"
  exit 1
fi
echo "PASS: $games games, $moves engine moves"

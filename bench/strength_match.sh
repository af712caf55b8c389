#!/usr/bin/env bash
# A match of the engine at a strength level against Debian's Stockfish set to the same
# UCI_Elo, under XBoard (headless, under xvfb-run), both engines as UCI engines through
# polyglot. The games start from the positions of bench/strength_openings.fen, each
# played twice with the colours reversed, and run as INSTANCES XBoard matches side by
# side (each one game at a time). Prints each game's result, the engine's wins, draws
# and losses, its score and the Elo difference that score gives, with its 95 % margin.
# A game lost on time or by an illegal move is listed and makes the script exit with 1.
#
#   bench/strength_match.sh LEVEL [GAMES] [INSTANCES] [ENGINE] [CLOCK] [INCREMENT]
#       defaults: 40 games, 4 instances, build/tolvera, 0:10 (minutes:seconds), 0.1 s.
#       LEVEL "max" plays the engine at full strength against Stockfish at 1900.
#       TOLVERA_OPPONENT_ELO=N sets Stockfish to N instead (1350 to 2850).
#       TOLVERA_MATCH_KEEP=1 keeps the games and logs (the folder is printed).
set -uo pipefail
cd "$(dirname "$0")/.."
level=${1:?usage: bench/strength_match.sh LEVEL [GAMES] [INSTANCES] [ENGINE] [CLOCK] [INCREMENT]}
games=${2:-40}
instances=${3:-4}
engine=$(realpath "${4:-build/tolvera}")
clock=${5:-0:10}
increment=${6:-0.1}
openings=$(realpath bench/strength_openings.fen)
stockfish=/usr/games/stockfish

PATH="$PATH:/usr/games"
for tool in xboard xvfb-run xauth polyglot "$stockfish"; do
  command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 1; }
done
per=$((games / instances))
if [ $((per * instances)) -ne "$games" ] || [ $((per % 2)) -ne 0 ]; then
  echo "GAMES must be an even number of games for each of the $instances instances"; exit 1
fi
# A check option's value is 1 or 0: polyglot passes "true" on to the engine as nothing.
if [ "$level" = max ]; then
  ours="UCI_LimitStrength=0"; theirs_elo=1900
else
  ours="UCI_LimitStrength=1,UCI_Elo=$level"; theirs_elo=$level
fi
theirs="UCI_LimitStrength=1,UCI_Elo=${TOLVERA_OPPONENT_ELO:-$theirs_elo}"

work=$(mktemp -d /tmp/tolvera_strength_match.XXXXXX)
if [ -n "${TOLVERA_MATCH_KEEP:-}" ]; then echo "games and logs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
echo "$engine ($ours) against $stockfish ($theirs), $games games at $clock + $increment s," \
     "$instances at once; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Instance i plays its own run of positions from the file (wrapping round), each twice.
positions=$(grep -c . "$openings")
pids=()
for ((i = 0; i < instances; i++)); do
  dir=$work/$i
  mkdir -p "$dir/home" "$dir/first" "$dir/second"
  for ((k = 0; k < per / 2; k++)); do
    sed -n "$(((i * per / 2 + k) % positions + 1))p" "$openings"
  done >"$dir/openings.fen"
  HOME=$dir/home timeout $((per * 90 + 120)) xvfb-run -a xboard -noGUI \
    -fUCI -fcp "$engine uci" -fd "$dir/first" -firstOptions "$ours" \
    -sUCI -scp "$stockfish" -sd "$dir/second" -secondOptions "$theirs" \
    -lpf "$dir/openings.fen" -lpi -2 -xponder \
    -mg "$per" -tc "$clock" -inc "$increment" -autoflag -matchPause 500 -xexit \
    -sgf "$dir/games.pgn" -saveSettingsOnExit false -soundProgram true \
    -debug -nameOfDebugFile "$dir/xboard.log" >"$dir/xboard.out" 2>&1 &
  pids+=($!)
done
status=0
for ((i = 0; i < instances; i++)); do
  wait "${pids[$i]}" || { echo "instance $i: xboard ended with status $?"; status=1; }
done
cat "$work"/*/games.pgn >"$work/all.pgn" 2>/dev/null

# One line per game, from the engine's side: its colour, the result, how the game ended.
awk -v name="Tolvera" '
  /^\[White "/ { white = substr($0, 9, length($0) - 10) }
  /^\[Black "/ { black = substr($0, 9, length($0) - 10) }
  /^\[Result "/ { result = substr($0, 10, length($0) - 11) }
  !/^\[/ && NF { for (s = $0; match(s, /\{[^}]*\}/); s = substr(s, RSTART + RLENGTH)) comment = substr(s, RSTART, RLENGTH) }
  /^\[Event / && n++ { game() }
  END { if (n) game(); summary() }
  function game() {
    ours_white = index(white, name) == 1
    if (result == "1/2-1/2") s = 0.5; else if (result == "1-0") s = ours_white; else if (result == "0-1") s = !ours_white; else s = -1
    played += s >= 0
    if (s == 1) w++; else if (s == 0) l++; else if (s == 0.5) d++
    if (s >= 0) { total += s; squares += s * s }
    flagged = comment ~ /on time/ || comment ~ /[Ii]llegal/ || s < 0
    printf "%s %-7s %s %s%s\n", (flagged ? "!!" : "  "), (ours_white ? "white" : "black"), result, comment, (s < 0 ? " (no result)" : "")
    if (flagged) bad++
    comment = ""
  }
  function summary() {
    if (played == 0) { print "no finished games"; exit 1 }
    mean = total / played
    sd = sqrt((squares / played - mean * mean) / played)
    printf "games %d: +%d =%d -%d, score %.1f%%, Elo %+.0f (95%% interval %+.0f to %+.0f)\n",
           played, w, d, l, 100 * mean, elo(mean), elo(mean - 1.96 * sd), elo(mean + 1.96 * sd)
    if (bad) { printf "%d games lost on time, by an illegal move or without a result (marked !!)\n", bad; exit 1 }
  }
  function elo(p) {
    if (p <= 0) return -999; if (p >= 1) return 999
    return -400 * log(1 / p - 1) / log(10)
  }' "$work/all.pgn" || status=1
exit "$status"

# Sourced by the match scripts: XBoard (headless, under xvfb-run) plays the first engine
# against Fairy-Max, then the saved games and XBoard's debug log are checked.
#
# The script that sources it sets, before calling match:
#   games     games per match (colours alternate; odd games have the first engine white)
#   first     the array of XBoard options that name and start the first engine
#   name      the name the first engine must show in the games
# and reads afterwards: failures, total_moves, work (a scratch folder, removed at exit).

PATH="$PATH:/usr/games"
# require_tools TOOL...: skips the test (exit 77) when one of them is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed (scripts/setup.sh installs it)"; exit 77; }
  done
}
require_tools xboard xvfb-run fairymax xauth

work=$(mktemp -d /tmp/tolvera_match.XXXXXX)
# TOLVERA_MATCH_KEEP=1 keeps the games and logs for a look afterwards;
# TOLVERA_MATCH_TIMEOUT (seconds, default 300) bounds each match, for longer runs.
if [ -n "${TOLVERA_MATCH_KEEP:-}" ]; then echo "games and logs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$work/home"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
total_moves=0

# match LABEL XBOARD-OPTIONS...: plays $games games and checks them.
match() {
  local label=$1; shift
  local pgn=$work/$label.pgn log=$work/$label.log
  # Fairy-Max is restarted for every game and never told "computer": it crashes on a
  # "go" after a word it does not know. The engine asks for a restart itself (reuse=0).
  HOME=$work/home timeout "${TOLVERA_MATCH_TIMEOUT:-300}" xvfb-run -a xboard -noGUI \
    "${first[@]}" -scp fairymax -sd "$work" -xreuse2 -secondComputerString "" \
    -mg "$games" "$@" -autoflag -matchPause 1000 -xexit \
    -sgf "$pgn" -saveSettingsOnExit false -soundProgram true \
    -debug -nameOfDebugFile "$log" >"$work/$label.out" 2>&1
  local status=$?
  [ "$status" -eq 0 ] || fail "$label: xboard ended with status $status"
  [ -s "$pgn" ] || { fail "$label: no games saved"; cat "$work/$label.out"; return; }
  cat "$work/$label.out"

  # One summary line per game: number, white, black, result tag, last movetext token,
  # the game-end comment, and the number of half-moves.
  local summary
  summary=$(awk '
    /^\[Event /  { if (n) print_game(); n++; white = black = tag = last = comment = ""; plies = 0 }
    /^\[White "/ { white = substr($0, 9, length($0) - 10) }
    /^\[Black "/ { black = substr($0, 9, length($0) - 10) }
    /^\[Result "/ { tag = substr($0, 10, length($0) - 11) }
    !/^\[/ && NF {
      last = $NF
      for (s = $0; match(s, /\{[^}]*\}/); s = substr(s, RSTART + RLENGTH)) comment = substr(s, RSTART, RLENGTH)
      text = text " " $0
    }
    function print_game() {
      gsub(/\{[^}]*\}/, " ", text)
      k = split(text, tok, " ")
      for (i = 1; i <= k; i++) if (tok[i] !~ /^[0-9]+\.+$/ && tok[i] !~ /^(1-0|0-1|1\/2-1\/2|\*)$/) plies++
      printf "%d|%s|%s|%s|%s|%s|%d\n", n, white, black, tag, last, comment, plies
      text = ""
    }
    END { if (n) print_game() }' "$pgn")
  echo "$summary"

  local played ours=0
  played=$(printf '%s\n' "$summary" | grep -c .)
  [ "$played" -eq "$games" ] || fail "$label: $played games saved, $games played"

  while IFS='|' read -r n white black tag last comment plies; do
    case "$tag" in 1-0|0-1|1/2-1/2) ;; *) fail "$label game $n has no result ($tag)";; esac
    [ "$last" = "$tag" ] || fail "$label game $n: movetext ends with '$last', result tag '$tag'"
    if [ $((n % 2)) -eq 1 ]; then
      [ "$white" = "$name" ] || fail "$label game $n: white is '$white', expected '$name'"
      ours=$((ours + (plies + 1) / 2))
    else
      [ "$black" = "$name" ] || fail "$label game $n: black is '$black', expected '$name'"
      ours=$((ours + plies / 2))
    fi
    case "$comment" in
      *"llegal"*) fail "$label game $n ended on an illegal move: $comment";;
      *"White wins on time"*) [ "$black" = "$name" ] && fail "$label game $n: lost on time";;
      *"Black wins on time"*) [ "$white" = "$name" ] && fail "$label game $n: lost on time";;
    esac
  done <<<"$summary"

  # The log marks lines to and from the first engine (ours) with ">first :" and "<first :".
  local from_engine moves
  from_engine=$(grep '<first : ' "$log" | sed 's/^[0-9]* <first : //')
  moves=$(printf '%s\n' "$from_engine" | grep -c '^move ')
  # Every move of ours in the games came from a move line XBoard read; at most one
  # more per game, answering the move that ended it, arrives after the end.
  [ "$moves" -ge "$ours" ] && [ "$moves" -le $((ours + games)) ] ||
    fail "$label: $moves move lines from the engine, $ours moves of its in the games"
  total_moves=$((total_moves + moves))
  grep -q '>first : accepted myname' "$log" || fail "$label: XBoard did not take the engine's name"
  if printf '%s\n' "$from_engine" | grep -E '^(Error|tellusererror|Illegal|ERROR)'; then
    fail "$label: engine reported an error"
  fi
  if printf '%s\n' "$from_engine" | grep -E '^ +(pong|move)'; then fail "$label: a reply behind blanks"; fi
  if grep -iE 'illegal move.*first|first.*illegal move' "$log"; then fail "$label: XBoard saw an illegal move"; fi

  # Every ping has its pong, but one that a quit follows straight away: XBoard then
  # stops reading that engine.
  local ping
  for ping in $(awk '/>first : / { if (p != "" && $4 != "quit") print p; p = ""; if ($4 == "ping") p = $5 }
                     END { if (p != "") print p }' "$log"); do
    grep -q "<first : pong $ping\$" "$log" || fail "$label: no pong for ping $ping"
  done
  grep -q '>first : ping ' "$log" || fail "$label: XBoard sent no ping"
  [ "$label" != ponder ] || grep -q '>first : hard' "$log" || fail "$label: XBoard did not ask for pondering"
}

# Ends the script with its verdict, printing every saved game when a check failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    for f in "$work"/*.pgn; do echo "--- $f"; cat "$f"; done
    exit 1
  fi
  echo "PASS: $*"
  exit 0
}

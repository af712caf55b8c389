#!/usr/bin/env bash
# Matches under a real front end speaking UCI: XBoard, headless under xvfb-run, runs
# the engine as a UCI engine ("tolvera uci") through Debian's polyglot adapter against
# Fairy-Max, then the saved games, XBoard's debug log and polyglot's log of the UCI
# dialogue are checked.
#
#   uci_match.sh ENGINE [GAMES [LABEL XBOARD-OPTIONS...]]
#
# Without a LABEL, two short matches of GAMES games (default 2): one with pondering at
# a sudden-death clock of a few seconds, one without pondering at a one-second clock
# and a one-second increment (polyglot drops a fractional one). With a LABEL, one
# match with those clock options (a label of "ponder" also requires pondering).
#
# Besides the checks of every match (each game finished, no illegal move, no loss on
# time by the engine, its name shown), the UCI side must show: every go answered by
# one bestmove, a new go only after the last bestmove or a stop, no "info string" (a
# refused position, move or option), and the engine ending with status 0.
set -uo pipefail

engine=${1:?usage: uci_match.sh ENGINE [GAMES [LABEL XBOARD-OPTIONS...]]}
games=${2:-2}
name='Tolvera II 1.05'
source "$(dirname "$0")/match_lib.sh"
require_tools polyglot

# uci_match LABEL XBOARD-OPTIONS...: one match with the engine behind polyglot.
uci_match() {
  local label=$1; shift
  local uci_log=$work/$label.polyglot.log
  # XBoard's -fUCI runs the engine through its adapter command; that command is
  # XBoard's default but for the log polyglot keeps of the UCI dialogue.
  first=(-fUCI -fcp "$engine uci" -fd "$work"
         -adapterCommand "polyglot -noini -log true -lf \"$uci_log\" -ec \"%fcp\" -ed \"%fd\"")
  match "$label" "$@"
  [ -s "$uci_log" ] || { fail "$label: polyglot wrote no log"; return; }

  grep -q "Engine->Adapter: id name $name\$" "$uci_log" || fail "$label: the engine did not give its name over UCI"
  if grep 'Engine->Adapter: info string' "$uci_log"; then fail "$label: the engine refused something"; fi
  # Each go has its own bestmove, in order. A go may come before the last search's
  # bestmove only after a stop (polyglot does not wait for the stopped ponder search's
  # reply); only the last search may end without one: a quit ends it.
  local order
  order=$(awk '/Adapter->Engine: go( |$)/ { if (open > stopped) print "go at line " NR " while a search ran"; open++; stopped = 0 }
               /Adapter->Engine: stop$/ { stopped = open }
               /Engine->Adapter: bestmove / { if (!open) print "bestmove at line " NR " without a go"; else open--; if (stopped > open) stopped = open }
               END { if (open > 1) print open " searches without a bestmove" }' "$uci_log")
  [ -z "$order" ] || fail "$label: $order"
  grep -q 'Child exited with status 0\.' "$uci_log" || fail "$label: the engine did not end with status 0"
  if [ "$label" = ponder ]; then
    grep -qE 'Adapter->Engine: go .*ponder' "$uci_log" || fail "$label: polyglot sent no go ponder"
    grep -q 'Adapter->Engine: ponderhit' "$uci_log" || fail "$label: no ponderhit (no ponder search was right)"
  fi
  local increment
  increment=$(printf '%s\n' "$@" | awk 'previous == "-inc" { print } { previous = $0 }')
  if [ -n "$increment" ] && [ "$increment" != 0 ]; then
    grep -qE 'Adapter->Engine: go .*winc [1-9]' "$uci_log" || fail "$label: polyglot passed no increment"
  fi
  echo "$label: $(grep -c 'Adapter->Engine: go' "$uci_log") searches, $(grep -c 'Adapter->Engine: ponderhit' "$uci_log") ponder hits"
}

if [ $# -ge 3 ]; then
  label=$3
  shift 3
  uci_match "$label" "$@"
  finish "1 match of $games games, $total_moves engine moves"
fi

uci_match ponder -tc 0:06 -inc 0 -ponder
# Games of the whole-second increment last a second or two a move: adjudicated as
# drawn after 15 moves, when not decided before, to keep the run short.
uci_match increment -tc 0:01 -inc 1 -xponder -adjudicateDrawMoves 15

finish "2 matches of $games games, $total_moves engine moves"

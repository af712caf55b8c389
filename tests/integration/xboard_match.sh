#!/usr/bin/env bash
# Short matches under a real front end: XBoard, headless under xvfb-run, plays the
# engine against Fairy-Max with colours alternating, then the saved games and XBoard's
# debug log are checked. Four matches: one with pondering at a fast clock, one without
# at a clock of a few seconds plus an increment, where every move is a low-clock move,
# one with four search threads, and one on XBoard's node clock (-firstNPS: the engine
# is told a node rate and XBoard charges it the nodes it reports, at that rate).
#
#   xboard_match.sh ENGINE [GAMES]     (GAMES per match)
#
# The engine must answer every word XBoard sends without an error line (XBoard sends
# random, computer and result), answer every ping with a pong at the start of a line,
# and have every move it sends reach the game. Any error reply, an illegal-position
# message, an illegal move or a loss on time fails the test.
set -uo pipefail

engine=${1:?usage: xboard_match.sh ENGINE [GAMES]}
games=${2:-2}
name='Tolvera II 1.05'
source "$(dirname "$0")/match_lib.sh"
first=(-fcp "$engine" -fd "$work")

match ponder -tc 0:10 -inc 0.1 -ponder
match increment -tc 0:02 -inc 0.2 -xponder
# With helper threads: a helper that never stopped once left the engine without a move
# (a loss on time) when it was about to be mated.
first=(-fcp "$engine --threads 4" -fd "$work")
match threads -tc 0:10 -inc 0.1 -xponder
first=(-fcp "$engine" -fd "$work")
match nps -tc 0:05 -inc 0.1 -firstNPS 300000 -xponder
grep -q '>first : nps 300000' "$work/nps.log" || fail "nps: XBoard sent no node rate"

finish "4 matches of $games games, $total_moves engine moves"

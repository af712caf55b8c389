#!/usr/bin/env bash
# The opening book under a real front end: a book that Debian's polyglot makes from the
# ECO openings file of pgn-extract, given on the engine's command line (XBoard restarts
# the engine for every game and forgets a file option set with -firstOptions), then a
# short match against Fairy-Max with the checks of every match (no error or illegal
# move, every ping answered, every move in the games), and: XBoard took the option
# features, the engine played book moves, and each one it announced is the move it then
# played.
#
#   book_match.sh ENGINE [GAMES]
set -uo pipefail

engine=${1:?usage: book_match.sh ENGINE [GAMES]}
games=${2:-2}
name='Tolvera II 1.05'
source "$(dirname "$0")/match_lib.sh"
require_tools polyglot
eco=/usr/share/pgn-extract/eco.pgn
[ -r "$eco" ] || { echo "SKIP: $eco missing (pgn-extract, installed by scripts/setup.sh)"; exit 77; }

book=$work/eco.bin
polyglot make-book -pgn "$eco" -bin "$book" -min-game 1 >/dev/null 2>&1 && [ -s "$book" ] ||
  { echo "FAIL: polyglot made no book from $eco"; exit 1; }
first=(-fcp "$engine --book $book" -fd "$work")

match book -tc 0:05 -inc 0.1 -xponder

log=$work/book.log
starts=$(grep -c '>first : xboard' "$log")
accepted=$(grep -c '>first : accepted option' "$log")
[ "$accepted" -ge "$starts" ] || fail "XBoard accepted $accepted option features in $starts starts of the engine"
# A book move is announced by a thinking line "0 0 0 0 MOVE (book)" and played next.
announced=$(awk '/<first : 0 0 0 0 .* \(book\)$/ { want = $8; next }
                 /<first : move / { if (want != "") { print (want == $5 ? "same" : "other " want " " $5) } want = "" }' "$log")
book_moves=$(printf '%s\n' "$announced" | grep -c '^same$')
[ "$book_moves" -ge "$games" ] || fail "$book_moves book moves in $games games"
if printf '%s\n' "$announced" | grep '^other'; then fail "a book move announced and another played"; fi

finish "$games games with the book, $book_moves book moves, $total_moves engine moves"

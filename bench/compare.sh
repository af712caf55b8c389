#!/usr/bin/env bash
# Tolvera's search and move-generation speed against classic engines from Debian's packages.
#
#   bench/compare.sh [--quick] [--time SECONDS] [--runs N]
#
# Default: 10 s per search, median of 5 runs. --quick: 2 s and 1 run, for a smoke test.
# TOLVERA=/path/to/binary picks the engine; otherwise build/tolvera, built when missing.
# Engines run one at a time, single-threaded; other work on the machine lowers every figure, so
# the load average is printed first.
set -uo pipefail

seconds=10 runs=5 depth=6
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) seconds=2 runs=1 ;;
    --time) seconds="$2"; shift ;;
    --runs) runs="$2"; shift ;;
    *) echo "usage: $0 [--quick] [--time SECONDS] [--runs N]" >&2; exit 2 ;;
  esac
  shift
done

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
talk=(python3 "$here/xboard_nps.py")
export PATH="$PATH:/usr/games"  # Debian's engines install there
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- 1. Peers and tools from Debian, each one skipped if the archive has no such package --------
missing=()
for p in fairymax phalanx sjeng gnuchess hoichess stockfish hyperfine; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq >/dev/null 2>&1
  for p in "${missing[@]}"; do
    if DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$p" >/dev/null 2>&1; then
      echo "installed $p"
    else
      echo "$p: not available from the package archive, skipped"
    fi
  done
fi

tolvera="${TOLVERA:-$root/build/tolvera}"
if [ -n "${TOLVERA:-}" ] && [ ! -x "$tolvera" ]; then echo "$tolvera: not an executable" >&2; exit 1; fi
if [ ! -x "$tolvera" ]; then
  echo "building $tolvera"
  { cmake -S "$root" -B "$root/build" -G Ninja && ninja -C "$root/build" tolvera; } >/dev/null ||
    { echo "tolvera: build failed" >&2; exit 1; }
fi

echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg), on $(nproc) cores"

# --- helpers --------------------------------------------------------------------------------
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%d\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mega() { awk -v n="$1" 'BEGIN { printf "%7.2f M", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%6.2f", a / b; else printf "     -" }'; }
# Runs the conversation "$@" $runs times; prints "NODES MILLISECONDS" for each run that gave an
# answer, and each failure's reason on standard error.
collect() {
  local r
  for ((r = 0; r < runs; r++)); do
    "${talk[@]}" "$@" 2>"$work/err" || sed 's/^/    /' "$work/err" >&2
  done
}
# Medians of nodes per second and of time over collect's lines, with the count of those lines.
medians() {
  awk '$2 > 0 { print int($1 * 1000 / $2), $2 }' >"$work/runs"
  [ -s "$work/runs" ] || return 1
  echo "$(cut -d' ' -f1 "$work/runs" | median) $(cut -d' ' -f2 "$work/runs" | median) $(wc -l <"$work/runs")"
}
seconds_of() { awk -v m="$1" 'BEGIN { printf "%.2f", m / 1000 }'; }
# One `tolvera bench`; its nodes per second are appended to $work/bench. The runs are spread
# between the peers' searches, so a machine that speeds up or slows down during the script
# moves both sides of the bench ratio alike.
bench_once() { timeout 600 "$tolvera" bench | awk '/^Nodes\/second/ { print $NF }' >>"$work/bench"; }
: >"$work/bench"
runs_note() { [ "$1" -eq "$runs" ] || echo "  ($1 of $runs runs)"; }

# --- 2. Search speed: the same positions, the same time per move ----------------------------
positions=(startpos "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -")
labels=(start middlegame)
# name | protocol | lines sent before the position (books off) | command
engines=(
  "Tolvera|xboard||$tolvera"
  "Fairy-Max|xboard||fairymax"
  "Phalanx|xboard|book off|phalanx"
  "Sjeng|xboard||sjeng"
  "GNU Chess|xboard|book off|gnuchess -x"
  "HoiChess|xboard|book off|hoichess"
  "Stockfish|uci||stockfish"
)
echo
echo "Search: $seconds s per move, median of $runs run(s); nodes and time from each engine's last thinking line"
printf '%-10s %-11s %11s %9s %10s\n' engine position nodes/s searched "/ Tolvera"
declare -A base best_nps best_name
for entry in "${engines[@]}"; do
  IFS='|' read -r name protocol pre command <<<"$entry"
  read -ra argv <<<"$command"
  if ! command -v "${argv[0]}" >/dev/null; then echo "$name: not installed, skipped"; continue; fi
  for i in "${!positions[@]}"; do
    options=("$seconds" "${positions[$i]}")
    [ -n "$pre" ] && options+=(--pre "$pre")
    if ! result=$(collect "$protocol" "${options[@]}" -- "${argv[@]}" | medians); then
      echo "$name: no usable answer on the ${labels[$i]} position, skipped"; continue
    fi
    read -r nps ms count <<<"$result"
    if [ "$name" = Tolvera ]; then
      base[${labels[$i]}]=$nps
    elif [ "$nps" -gt "${best_nps[${labels[$i]}]:-0}" ]; then
      best_nps[${labels[$i]}]=$nps best_name[${labels[$i]}]=$name
    fi
    printf '%-10s %-11s %11s %7s s %10s%s\n' "$name" "${labels[$i]}" "$(mega "$nps")" \
      "$(seconds_of "$ms")" "$(ratio "$nps" "${base[${labels[$i]}]:-0}")" "$(runs_note "$count")"
  done
  bench_once
done

# --- 3. Move generation: perft from the start position --------------------------------------
echo
echo "Perft $depth from the start position, median of $runs run(s)"
printf '%-10s %12s %9s %11s %10s\n' engine nodes time nodes/s "/ Tolvera"
perft_line() {  # name nodes ms [count]
  local nps=$(($2 * 1000 / ($3 > 0 ? $3 : 1)))
  [ "$1" = Tolvera ] && perft_base=$nps
  printf '%-10s %12s %7s s %11s %10s%s\n' "$1" "$2" "$(seconds_of "$3")" "$(mega "$nps")" \
    "$(ratio "$nps" "${perft_base:-0}")" "$(runs_note "${4:-$runs}")"
}
perft_base=0
tolvera_nodes=$(timeout 600 "$tolvera" perft "$depth" | awk '/^Nodes searched:/ { print $3 }')
if [ -z "$tolvera_nodes" ]; then
  echo "Tolvera: perft $depth gave no node count"
elif command -v hyperfine >/dev/null &&
  hyperfine -N --runs "$runs" --export-json "$work/perft.json" "$tolvera perft $depth" >/dev/null 2>&1; then
  perft_line Tolvera "$tolvera_nodes" "$(python3 -c 'import json, sys
print(round(json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$work/perft.json")"
else
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N); "$tolvera" perft "$depth" >/dev/null
    echo $((($(date +%s%N) - start) / 1000000))
  done >"$work/times"
  perft_line Tolvera "$tolvera_nodes" "$(median <"$work/times")"
fi
# Sjeng reports its own time (centiseconds); Stockfish's is the wall clock around "go perft".
for peer in "Sjeng|console-perft|sjeng" "Stockfish|uci-perft|stockfish"; do
  IFS='|' read -r name mode command <<<"$peer"
  if ! command -v "$command" >/dev/null; then echo "$name: not installed, skipped"; continue; fi
  if ! result=$(collect "$mode" "$depth" -- "$command" | tee "$work/perft" | medians); then
    echo "$name: no usable perft answer, skipped"; continue
  fi
  read -r nps ms count <<<"$result"
  perft_line "$name" "$(head -n1 "$work/perft" | cut -d' ' -f1)" "$ms" "$count"
done

# --- 4. Tolvera's own fixed-depth bench, against the fastest peer of each position --------
for ((r = $(wc -l <"$work/bench"); r < runs; r++)); do bench_once; done
count=$(grep -c . "$work/bench")
echo
if [ "$count" -eq 0 ]; then
  echo "Tolvera bench: no Nodes/second line"
  exit 0
fi
bench_nps=$(median <"$work/bench")
echo "Tolvera bench: $bench_nps nodes/second (median of $count runs spread over the searches above)"
for label in "${labels[@]}"; do
  [ -n "${best_name[$label]:-}" ] || continue
  echo "  $(ratio "$bench_nps" "${best_nps[$label]}" | tr -d " ") x the fastest peer on the $label position" \
    "(${best_name[$label]}, $(mega "${best_nps[$label]}" | tr -d ' ')/s)"
done

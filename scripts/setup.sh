#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine: the compiler, CMake and Ninja.
# With --tests, also everything the tests need (scripts/test.sh asks for it); with --web,
# what the browser build needs (emscripten, Node.js and npm; scripts/web.sh asks for it).
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(cmake ninja-build g++)
web_packages=(emscripten)
# A Node.js not from Debian brings its own npm, which Debian's npm package would clash with.
command -v node >/dev/null || web_packages+=(nodejs)
command -v npm >/dev/null || web_packages+=(npm)
if [ "${1:-}" = "--web" ]; then
  packages+=("${web_packages[@]}")
elif [ "${1:-}" = "--tests" ]; then
  packages+=("${web_packages[@]}" chromium)  # the page's tests, in a real browser
  packages+=(libgtest-dev xboard xvfb xauth fairymax)
  packages+=(polyglot)  # runs the engine as a UCI engine under XBoard
  packages+=(pgn-extract)  # reads the console's PGN back, a reader that is not ours
  packages+=(man-db dpkg-dev)  # the install and package tests: man -l, dpkg-shlibdeps
  packages+=(g++-multilib googletest)  # the 32-bit build, with GoogleTest compiled from source
  packages+=(clang libclang-rt-14-dev valgrind)  # the fuzz targets (libFuzzer) and leak checks by hand
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/setup.sh [--tests | --web]" >&2
  exit 2
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Another package manager at work (an unattended upgrade, a second set-up) holds the
  # lock: wait for it, up to ten minutes, rather than fail.
  apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}"
fi
# The page's libraries, its server and the browser driver, as package-lock.json has them.
if [ "${1:-}" = "--web" ] || [ "${1:-}" = "--tests" ]; then
  [ -d web/node_modules ] || (cd web && npm ci --no-audit --no-fund)
fi

#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian machine: the compiler, CMake and Ninja.
# With --tests, also everything the tests need (scripts/test.sh asks for it).
set -euo pipefail
packages=(cmake ninja-build g++)
if [ "${1:-}" = "--tests" ]; then
  packages+=(libgtest-dev xboard xvfb xauth fairymax)
  packages+=(polyglot)  # runs the engine as a UCI engine under XBoard
  packages+=(pgn-extract)  # reads the console's PGN back, a reader that is not ours
  packages+=(man-db dpkg-dev)  # the install and package tests: man -l, dpkg-shlibdeps
  packages+=(g++-multilib googletest)  # the 32-bit build, with GoogleTest compiled from source
  packages+=(clang libclang-rt-14-dev valgrind)  # the fuzz targets (libFuzzer) and leak checks by hand
elif [ $# -gt 0 ]; then
  echo "usage: bash scripts/setup.sh [--tests]" >&2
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

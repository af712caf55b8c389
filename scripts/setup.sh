#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev xboard xvfb xauth fairymax)
packages+=(man-db dpkg-dev)  # the install and package tests: man -l, dpkg-shlibdeps
packages+=(g++-multilib googletest)  # the 32-bit build, with GoogleTest compiled from source
packages+=(clang libclang-rt-14-dev valgrind)  # the fuzz targets (libFuzzer) and leak checks by hand
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the engine (Release; AddressSanitizer + UBSan; 32-bit) and runs every test in each, the page's tests in a browser, the threaded tests under ThreadSanitizer, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
jobs=$(nproc)
# Tests on in every build: a tree first configured by the play command has them off.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERA_TESTS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVERA_SANITIZE=ON -DTOLVERA_TESTS=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
# The 32-bit build: the same tests (but the package test, which builds a .deb for the
# host's architecture, and the matches under XBoard, which the 64-bit run plays), and
# the same search: the bench node count must not differ.
cmake -S . -B build-m32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERA_M32=ON -DTOLVERA_TESTS=ON
cmake --build build-m32 -j "$jobs"
ctest --test-dir build-m32 --output-on-failure -j "$jobs" -LE integration -E '^Package\.'
nodes64=$(build/tolvera bench | grep 'Nodes searched')
nodes32=$(build-m32/tolvera bench | grep 'Nodes searched')
if [ "$nodes64" != "$nodes32" ]; then
  echo "bench differs: 64-bit '$nodes64', 32-bit '$nodes32'" >&2
  exit 1
fi
# The page in Debian's chromium, with and without cross-origin isolation (the threaded
# and the single-threaded WebAssembly engine); its node counts are compared with build/.
bash scripts/web.sh build
(cd web && npm test)
# ThreadSanitizer over the tests of the parallel search (label threads): every access
# that threads share must be race-free.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVERA_TSAN=ON
cmake --build build-tsan -j "$jobs" --target tolvera threads_test
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads
# A few seconds of each fuzz target, when clang has libFuzzer.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTOLVERA_FUZZ=ON -DTOLVERA_TESTS=OFF
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs" -L fuzz

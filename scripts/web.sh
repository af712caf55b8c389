#!/usr/bin/env bash
# The engine in the browser.
#   bash scripts/web.sh build         builds both WebAssembly engines into web/dist with the page
#   bash scripts/web.sh serve [PORT]  builds, then serves web/dist on localhost with the
#                                     cross-origin isolation headers (the threaded engine)
#   bash scripts/web.sh serve-plain [PORT]   the same without them (the single-threaded engine)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web  # emscripten, Node.js and npm, the page's npm packages
mode=${1:-serve}
port=${2:-8080}
jobs=$(nproc)

build() {
  emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERA_TESTS=OFF >/dev/null
  cmake --build build-wasm -j "$jobs"
  emcmake cmake -S . -B build-wasm-mt -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVERA_TESTS=OFF -DTOLVERA_WASM_THREADS=ON >/dev/null
  cmake --build build-wasm-mt -j "$jobs"
  # Everything the page loads is served from here: the libraries come from node_modules
  # now, so that no other host is asked for anything when the page runs.
  rm -rf web/dist
  mkdir -p web/dist/vendor
  cp web/index.html web/app.js web/style.css web/engine-worker.js web/dist/
  cp build-wasm/tolvera.js build-wasm/tolvera.wasm web/dist/
  cp build-wasm-mt/tolvera-mt.js build-wasm-mt/tolvera-mt.wasm build-wasm-mt/tolvera-mt.worker.js web/dist/
  cp web/node_modules/chessground/dist/chessground.min.js web/node_modules/chessground/assets/chessground.*.css \
    web/dist/vendor/
  cp web/node_modules/chess.js/dist/esm/chess.js web/dist/vendor/chess.js
}

case "$mode" in
  build) build ;;
  serve|serve-plain)
    build
    config=web/serve.json
    [ "$mode" = serve ] || config=web/serve-plain.json
    echo "Tolvera: open http://localhost:$port/"
    NO_UPDATE_CHECK=1 exec web/node_modules/.bin/serve --no-clipboard --config "$PWD/$config" --listen "tcp://127.0.0.1:$port" web/dist
    ;;
  *) echo "usage: bash scripts/web.sh [build | serve [PORT] | serve-plain [PORT]]" >&2; exit 2 ;;
esac

# The WebAssembly engine for the page in web/, built with emscripten:
#   emcmake cmake -S . -B build-wasm -DTOLVERA_TESTS=OFF [-DTOLVERA_WASM_THREADS=ON]
# makes tolvera.js + tolvera.wasm (one thread, Asyncify for the input; see
# src/interface/web_input.cpp), or tolvera-mt.js, .wasm and .worker.js (pthreads, for
# a cross-origin isolated page). Both export a factory, TolveraEngine(options), that
# runs main with options.arguments; its lines come out through options.print and go in
# through Module.sendLine (web/engine-pre.js).
option(TOLVERA_WASM_THREADS "WebAssembly: build the threaded engine (SharedArrayBuffer)" OFF)
# Only for measuring what Asyncify costs: such an engine can run bench, but its UCI
# loop cannot wait for input.
option(TOLVERA_WASM_ASYNCIFY "WebAssembly, one thread: Asyncify the input (off only to measure its cost)" ON)

set(_web ${CMAKE_SOURCE_DIR}/web)
set(_link
    -sMODULARIZE=1 -sEXPORT_NAME=TolveraEngine
    -sENVIRONMENT=web,worker,node
    # The native main thread's 8 MiB; the table (15 MiB by default, up to the Hash
    # option's 1 GiB) and the caches grow the memory as a front end asks.
    -sTOTAL_STACK=8MB -sINITIAL_MEMORY=64MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB
    -sEXIT_RUNTIME=1
    "-sEXPORTED_RUNTIME_METHODS=['ccall']"
    --pre-js ${_web}/engine-pre.js)
set_property(TARGET tolvera APPEND PROPERTY LINK_DEPENDS ${_web}/engine-pre.js ${_web}/engine-lib.js)

if(TOLVERA_WASM_THREADS)
  target_compile_options(tolvera_core PUBLIC -pthread)
  # main on a pthread, so that the worker's own thread stays free for the page's
  # messages. A pool of workers made at start-up serves the UCI loop and the first
  # helpers at once; more are made when a search asks for them.
  list(APPEND _link -pthread -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=4)
  # A growing shared memory slows the JavaScript side's access to it, which here only
  # carries the UCI lines; the memory must grow for the Hash option's larger tables.
  list(APPEND _link -Wno-pthreads-mem-growth)
  set_target_properties(tolvera PROPERTIES OUTPUT_NAME tolvera-mt)
else()
  list(APPEND _link --js-library ${_web}/engine-lib.js)
  if(TOLVERA_WASM_ASYNCIFY)
    # The stack saved while the search yields holds every frame from main down to the
    # poll: up to PLY_CAPACITY (128) plies of search and quiescence with their locals.
    list(APPEND _link -sASYNCIFY=1 "-sASYNCIFY_IMPORTS=['web_input_wait_char','web_input_poll']"
         -sASYNCIFY_STACK_SIZE=1048576)
  endif()
endif()
target_link_options(tolvera PRIVATE ${_link})
# emscripten's JavaScript optimiser needs Debian's acorn, in /usr/share/nodejs, where a
# Node.js not from Debian does not look by itself.
set_property(TARGET tolvera PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

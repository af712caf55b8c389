# libFuzzer targets (clang only): each runs the engine in-process on the fuzzer's
# bytes, under AddressSanitizer, UBSan and the library's bounds-checked containers.
# A short run of each is a CTest test; fuzz/run.sh runs one for as long as asked.
include(CheckCXXSourceCompiles)

set(TOLVERA_FUZZ_TARGETS fen edit console xboard uci)
set(TOLVERA_FUZZ_SECONDS 5 CACHE STRING "Seconds of each fuzz target's CTest run")

set(_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles(
  "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }"
  TOLVERA_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_LINK_OPTIONS)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND TOLVERA_HAVE_LIBFUZZER)
  # The whole engine again, instrumented for coverage.
  add_library(tolvera_fuzz_core STATIC ${TOLVERA_SOURCES}
              ${CMAKE_SOURCE_DIR}/fuzz/harness.cpp ${CMAKE_SOURCE_DIR}/fuzz/walk.cpp
              ${CMAKE_SOURCE_DIR}/fuzz/dialogue.cpp ${CMAKE_SOURCE_DIR}/tests/support/position_check.cpp)
  target_include_directories(tolvera_fuzz_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(tolvera_fuzz_core PUBLIC ${_fuzz_flags})
  target_link_options(tolvera_fuzz_core PUBLIC -fsanitize=fuzzer,address,undefined)
  enable_testing()
  foreach(target ${TOLVERA_FUZZ_TARGETS})
    add_executable(fuzz_${target} ${CMAKE_SOURCE_DIR}/fuzz/${target}_target.cpp)
    target_link_libraries(fuzz_${target} PRIVATE tolvera_fuzz_core)
    # The seed corpus is read, never written: new inputs go to a scratch directory.
    set(_scratch ${CMAKE_CURRENT_BINARY_DIR}/fuzz-scratch/${target})
    file(MAKE_DIRECTORY ${_scratch})
    add_test(NAME fuzz_${target}
             COMMAND fuzz_${target} -max_total_time=${TOLVERA_FUZZ_SECONDS} -timeout=20 -rss_limit_mb=4096
                     -max_len=4096 -print_final_stats=1 ${_scratch} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
    set_tests_properties(fuzz_${target} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endforeach()
elseif(TOLVERA_FUZZ)
  message(WARNING "TOLVERA_FUZZ needs clang with libFuzzer; no fuzz targets are built")
endif()

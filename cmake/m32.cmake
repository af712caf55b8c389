# The 32-bit build (-m32, Debian's g++-multilib): the engine is a 32-bit program at
# heart, and this build keeps it one. GoogleTest is compiled from Debian's sources in
# the same mode, as no 32-bit library of it is installed.
add_compile_options(-m32)
add_link_options(-m32)
if(TOLVERA_TESTS)
  set(_gtest_source /usr/src/googletest)
  if(NOT EXISTS ${_gtest_source}/CMakeLists.txt)
    message(FATAL_ERROR "TOLVERA_M32 needs the GoogleTest sources in ${_gtest_source} (package googletest)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${_gtest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

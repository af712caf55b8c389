// The --help and --version answers of the program entry. Each returns the process exit status.
#pragma once

inline constexpr const char* TOLVERA_VERSION = "1.05";  // also the name the engine gives a front end

int run_help_tool();     // tolvera --help: the modes and tools on standard output, status 0
int run_version_tool();  // tolvera --version: "Tolvera II 1.05", status 0

// Command-line tools run instead of the console when the program gets arguments.
// Each returns the process exit status.
#pragma once

int run_perft_tool(int argc, char** argv);  // tolvera perft DEPTH [FEN]
int run_eval_tool(int argc, char** argv);   // tolvera eval [FEN]
int run_bench_tool(int argc, char** argv);  // tolvera bench [DEPTH]

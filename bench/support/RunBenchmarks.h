#pragma once

// Runs the benchmarks that the command line asks for, once the program has
// made its application. 1 when the command line has words it does not know.
int runBenchmarks(int& argc, char** argv);

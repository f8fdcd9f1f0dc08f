#pragma once

// Benchmarks print the ratio of our path to its anchor measured in the same run: each program
// names its pairs and runs through runWithRatios() instead of benchmark_main.

#include <string>

namespace bench {

// After the runs, prints "ratio LABEL: N.NNx (goal <= GOAL)" with the mean real time of the
// benchmark run named numerator divided by that of denominator (full run names, such as
// "BM_Reopen/10000"). A goal of 0 prints none.
void addRatio(const std::string &label, const std::string &numerator,
    const std::string &denominator, double goal = 0);

// Prints one ratio measured by the program itself, in the same form.
void printRatio(const std::string &label, double ratio, double goal = 0);

// Runs the benchmarks selected on the command line, then prints the ratios. Returns the
// process exit code.
int runWithRatios(int argc, char **argv);

} // namespace bench

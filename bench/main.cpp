/*
 * Hands the command line to runBenchmarksAndRatios and returns its result.
 */
#include "ratios.h"

int main(int argc, char** argv) { return kelbar::bench::runBenchmarksAndRatios(argc, argv); }

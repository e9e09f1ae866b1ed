#pragma once
// What every benchmark program prints last: each measured benchmark against its baseline, from the medians
// of repetitions (five unless the command line sets --benchmark_repetitions, run interleaved unless it sets
// --benchmark_enable_random_interleaving), also when only aggregates are reported. CPU time, so that the
// other work on a shared machine counts little.
//
//   int main(int Argc, char** Argv)
//   {
//       return QSBenchmark::RunWithRatios(Argc, Argv, {{"event bus vs copy-on-write lists", "BM_EventBus", "BM_CopyOnWriteBaseline", 1.2}});
//   }
#include <vector>

namespace QSBenchmark
{
struct FRatio
{
    const char* Label;
    // Benchmark names as reported, arguments included ("BM_LoadMap/100000").
    const char* Measured;
    const char* Baseline;
    // The most time the measured one may take per unit of the baseline's time; 0 when there is no target.
    double Target = 0.0;
    // Each median is divided by its units before comparing (for example the actors of a map).
    double MeasuredUnits = 1.0;
    double BaselineUnits = 1.0;
    // Printed as the share of the baseline's throughput (baseline time ÷ measured time) with Target as its
    // least value, for "reaches 0.9 of raw decompression".
    bool bThroughput = false;
};

// Runs the benchmarks the command line selects and prints each ratio whose two benchmarks ran; answers 0,
// or 1 when the command line has arguments the benchmark library does not know.
int RunWithRatios(int Argc, char** Argv, const std::vector<FRatio>& Ratios, int DefaultRepetitions = 5);
} // namespace QSBenchmark

/*
 * Runs the benchmark library with repetition defaults added to the command line, then sets chosen
 * results against each other. While the library runs, a console reporter prints its usual table
 * and also gathers times under each benchmark's name. Once all runs are over, those times become
 * medians per unit of work, and each pair with usable times gives one line. The ratios therefore
 * have to be printed after the run and from the same reporter object.
 */
#include "BenchmarkRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include <unistd.h>

namespace
{
struct FTimes
{
    std::vector<double> Repetitions;
    double Median = -1.0; // the library's own median aggregate, when it reported one
    int64_t Count = 0;
};

// Iteration runs and aggregates share the run name as key, since it lacks suffixes such as
// "_median", so both kinds of result land in one entry.
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs)
        {
            // A failed run has no usable time; a benchmark with only failed runs gets no entry,
            // and its ratios are left out.
            if (R.error_occurred)
                continue;
            FTimes& Times = ByName[R.run_name.str()];
            // Every report carries the whole repetition count, so the maximum is kept rather than
            // a sum: five reports of 5 stay 5.
            Times.Count = std::max<int64_t>(Times.Count, R.repetitions);
            // A benchmark that asks for wall-clock time (its work runs on other threads too) or times itself is
            // compared by that time.
            const bool bOwnTime = R.run_name.time_type == "real_time" || R.run_name.time_type == "manual_time";
            const double Time = bOwnTime ? R.GetAdjustedRealTime() : R.GetAdjustedCPUTime();
            if (R.run_type == Run::RT_Iteration)
                Times.Repetitions.push_back(Time * Scale(R.time_unit));
            else if (R.aggregate_name == "median")
                Times.Median = Time * Scale(R.time_unit);
        }
    }

    // Seconds per iteration; negative when the benchmark did not run.
    double Median(const std::string& Name) const
    {
        const auto It = ByName.find(Name);
        if (It == ByName.end())
            return -1.0;
        if (It->second.Median >= 0.0)
            return It->second.Median;
        // Sorts a copy, as the method is const. Five times give the one at index 2, four the mean
        // of those at 1 and 2.
        std::vector<double> Sorted = It->second.Repetitions;
        if (Sorted.empty())
            return -1.0;
        std::sort(Sorted.begin(), Sorted.end());
        const size_t Mid = Sorted.size() / 2;
        return Sorted.size() % 2 ? Sorted[Mid] : (Sorted[Mid - 1] + Sorted[Mid]) / 2.0;
    }

    int64_t RepetitionsOf(const std::string& Name) const
    {
        const auto It = ByName.find(Name);
        return It == ByName.end() ? 0 : It->second.Count;
    }

private:
    // Adjusted times come in the benchmark's own unit; 250 ns becomes 250 / 1e9 seconds, so
    // benchmarks with different units compare correctly.
    static double Scale(benchmark::TimeUnit Unit) { return 1.0 / benchmark::GetTimeUnitMultiplier(Unit); }

    std::map<std::string, FTimes> ByName;
};

void PrintRatio(const FRatioReporter& Reporter, const QSBenchmark::FRatio& Ratio)
{
    const double Measured = Reporter.Median(Ratio.Measured) / Ratio.MeasuredUnits;
    const double Baseline = Reporter.Median(Ratio.Baseline) / Ratio.BaselineUnits;
    // The -1 of a benchmark without times stays negative after division by positive units; this
    // also keeps a zero out of the divisor.
    if (Measured <= 0.0 || Baseline <= 0.0)
    {
        return;
    }
    const double Figure = Ratio.bThroughput ? Baseline / Measured : Measured / Baseline;
    const int64_t Repetitions = std::min(Reporter.RepetitionsOf(Ratio.Measured), Reporter.RepetitionsOf(Ratio.Baseline));
    const std::string Medians = Repetitions > 1 ? "medians of " + std::to_string(Repetitions) + " repetitions" : "single runs";
    std::printf("%s: %.3f%s (%s", Ratio.Label, Figure, Ratio.bThroughput ? " of the baseline's throughput" : "x the baseline's time",
                Medians.c_str());
    if (Ratio.Target > 0.0)
    {
        // The comparison turns with the figure: 0.95 meets a throughput target of 0.9, while 1.3
        // misses a time target of 1.2.
        const bool bMet = Ratio.bThroughput ? Figure >= Ratio.Target : Figure <= Ratio.Target;
        std::printf("; target %s %.2f%s: %s", Ratio.bThroughput ? "at least" : "at most", Ratio.Target, Ratio.bThroughput ? "" : "x",
                    bMet ? "met" : "MISSED");
    }
    std::printf(")\n");
}
} // namespace

int QSBenchmark::RunWithRatios(int Argc, char** Argv, const std::vector<FRatio>& Ratios, int DefaultRepetitions)
{
    std::vector<char*> Args(Argv, Argv + Argc);
    auto Given = [&Args](std::string_view Flag) {
        return std::any_of(Args.begin(), Args.end(), [Flag](const char* Arg) { return std::string_view(Arg).starts_with(Flag); });
    };
    // Repetitions of the benchmarks run interleaved, so that a slow moment of the machine falls on both
    // sides of a ratio.
    std::string Repetitions = "--benchmark_repetitions=" + std::to_string(DefaultRepetitions);
    std::string Interleaving = "--benchmark_enable_random_interleaving=true";
    for (std::string* Default : {&Repetitions, &Interleaving})
    {
        if (!Given(Default->substr(0, Default->find('='))))
        {
            // Goes in right behind the program name, which the library skips when parsing. Args
            // keeps bare pointers, so both strings must live until parsing is done.
            Args.insert(Args.begin() + std::min<size_t>(1, Args.size()), Default->data());
        }
    }
    int Count = int(Args.size());
    Args.push_back(nullptr);
    // Removes the flags it recognises and lowers Count, so whatever remains after the program name
    // is unknown.
    benchmark::Initialize(&Count, Args.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Args.data()))
    {
        return 1;
    }
    // Colour only on a terminal: in a log or a pipe its escapes would lead into the ratio lines.
    FRatioReporter Reporter(isatty(fileno(stdout)) ? FRatioReporter::OO_Defaults : FRatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::fflush(stdout);
    for (const QSBenchmark::FRatio& Ratio : Ratios)
    {
        PrintRatio(Reporter, Ratio);
    }
    benchmark::Shutdown();
    // A missed target shows only in the printed text; the exit status stays 0.
    return 0;
}

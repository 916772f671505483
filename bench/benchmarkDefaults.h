#ifndef VEMKO_BENCHMARKDEFAULTS_H
#define VEMKO_BENCHMARKDEFAULTS_H

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Google Benchmark set up to report medians: REPETITIONS runs of at least
// MINSECONDS each, aggregates only. Flags on the command line come after
// these defaults, so they win. False when a flag is not understood.
inline bool initBenchmark(int argc, char **argv, int repetitions, const char *minSeconds)
{
    static std::string reps, minTime, aggregates = "--benchmark_report_aggregates_only=true";
    reps = "--benchmark_repetitions=" + std::to_string(repetitions);
    minTime = std::string("--benchmark_min_time=") + minSeconds;
    std::vector<char *> args(argv, argv + argc);
    args.insert(args.begin() + 1, {&reps[0], &minTime[0], &aggregates[0]});
    int bmArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&bmArgc, args.data());
    return !benchmark::ReportUnrecognizedArguments(bmArgc, args.data());
}

#endif

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <vector>

namespace bench {

namespace {

struct Ratio
{
    std::string label, numerator, denominator;
    double goal;
};

std::vector<Ratio> &ratios()
{
    static std::vector<Ratio> all;
    return all;
}

// Keeps each run's mean real time in seconds beside the console's own output.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;
};

} // namespace

void addRatio(const std::string &label, const std::string &numerator,
    const std::string &denominator, double goal)
{
    ratios().push_back({label, numerator, denominator, goal});
}

int runWithRatios(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Ratio &r : ratios()) {
        const auto num = reporter.seconds.find(r.numerator);
        const auto den = reporter.seconds.find(r.denominator);
        if (num == reporter.seconds.end() || den == reporter.seconds.end() || den->second <= 0) {
            std::printf("ratio %s: not measured in this run\n", r.label.c_str());
            continue;
        }
        const double ratio = num->second / den->second;
        if (r.goal > 0)
            std::printf("ratio %s: %.2fx (goal <= %.2fx)\n", r.label.c_str(), ratio, r.goal);
        else
            std::printf("ratio %s: %.2fx\n", r.label.c_str(), ratio);
    }
    return 0;
}

} // namespace bench

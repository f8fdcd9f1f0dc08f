/*
 * Records each benchmark's mean time per iteration and, once all benchmarks have run, prints the
 * ratios registered by addRatio(). It also medians the paired times that PairedTimes collects.
 * addRatio() must be called before runWithRatios(), which reads the static registry only after
 * benchmark::Shutdown(). Times reach the ratios only through the RecordingReporter that
 * runWithRatios() passes to the library.
 */
#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace bench {

namespace {

// One registered pair: the label to print, two full run names and an optional goal.
struct Ratio
{
    std::string label, numerator, denominator;
    double goal;
};

// A function-local static, so ratios registered from other files' static initialisers find it
// already made.
std::vector<Ratio> &ratios()
{
    static std::vector<Ratio> all;
    return all;
}

// Keeps each benchmark's real time per iteration in seconds, averaged over its repetitions
// (--benchmark_repetitions steadies the ratios on a busy machine), beside the console output.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Aggregate rows such as mean or stddev are left out so each repetition counts once,
            // and runs with no iterations would divide by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            Sum &sum = sums[run.benchmark_name()];
            // Three repetitions at 2, 3 and 4 ms per iteration give seconds 0.009 and runs 3, so
            // seconds() reads 0.003.
            sum.seconds += run.real_accumulated_time / double(run.iterations);
            ++sum.runs;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double seconds(const std::string &name) const
    {
        const auto found = sums.find(name);
        // An unknown name reads 0, which runWithRatios() reports as not measured.
        return found == sums.end() ? 0 : found->second.seconds / found->second.runs;
    }

private:
    struct Sum
    {
        double seconds = 0;
        int runs = 0;
    };
    std::map<std::string, Sum> sums;
};

} // namespace

void addRatio(const std::string &label, const std::string &numerator,
    const std::string &denominator, double goal)
{
    ratios().push_back({label, numerator, denominator, goal});
}

std::string loadAverage()
{
    double load[3] = {};
    std::FILE *file = std::fopen("/proc/loadavg", "r");
    // All three numbers must be read; a missing file or a short read gives "unknown".
    const bool read = file && std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) == 3;
    if (file)
        std::fclose(file);
    if (!read)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

void printRatio(const std::string &label, double ratio, double goal)
{
    const std::string load = loadAverage();
    if (goal > 0)
        std::printf("ratio %s: %.2fx (goal <= %.2fx), load average %s\n", label.c_str(), ratio,
            goal, load.c_str());
    else
        std::printf("ratio %s: %.2fx, load average %s\n", label.c_str(), ratio, load.c_str());
}

void PairedTimes::add(double ours, double anchor)
{
    m_ours.push_back(ours);
    m_anchor.push_back(anchor);
}

double PairedTimes::ratio() const
{
    const double anchor = anchorMedian();
    // With no anchor time the median is 0 and the ratio is 0 instead of a division by zero.
    return anchor > 0 ? oursMedian() / anchor : 0;
}

double PairedTimes::median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    // nth_element leaves only values no larger than *middle before it, so their maximum is the
    // lower middle: {4,1,3,2} gives 3 and 2, so 2.5.
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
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
        const double num = reporter.seconds(r.numerator);
        const double den = reporter.seconds(r.denominator);
        // A benchmark left out by a filter or skipped reads 0 here.
        if (num <= 0 || den <= 0) {
            std::printf("ratio %s: not measured in this run\n", r.label.c_str());
            continue;
        }
        printRatio(r.label, num / den, r.goal);
    }
    return 0;
}

} // namespace bench

#pragma once

// Benchmarks print the ratio of our path to its anchor measured in the same run: each program
// names its pairs and runs through runWithRatios() instead of benchmark_main.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

// After the runs, prints "ratio LABEL: N.NNx (goal <= GOAL), load average 1m 5m 15m" with the
// mean real time of the benchmark run named numerator divided by that of denominator (full run
// names, such as "BM_Reopen/10000"). A goal of 0 prints none. The machine's load is printed
// beside every ratio, since a shared machine's load moves them.
void addRatio(const std::string &label, const std::string &numerator,
    const std::string &denominator, double goal = 0);

// Prints one ratio measured by the program itself, in the same form.
void printRatio(const std::string &label, double ratio, double goal = 0);

// The load averages over 1, 5 and 15 minutes, as "1.02 0.98 0.90"; "unknown" without them.
std::string loadAverage();

// Times of our path and of its anchor taken in turn within one benchmark, so that the
// machine's load falls on both alike. Their ratio is one of medians, which the few turns a
// busy machine disturbs do not move.
class PairedTimes
{
public:
    enum class Turn { Ok, OursFailed, AnchorFailed };

    void add(double ours, double anchor);
    // Times our path and the anchor once each (seconds, negative for a failure), the anchor
    // first every other call, and adds the pair when both worked.
    template<typename Ours, typename Anchor>
    Turn measure(Ours &&ours, Anchor &&anchor)
    {
        const bool anchorFirst = m_turns++ % 2 == 1;
        const double a = anchorFirst ? anchor() : 0;
        const double o = ours();
        const double b = anchorFirst ? a : anchor();
        if (o < 0 || b < 0)
            return o < 0 ? Turn::OursFailed : Turn::AnchorFailed;
        add(o, b);
        return Turn::Ok;
    }
    // One iteration of a paired benchmark: measure(), then the iteration's manual time is
    // ours; a failed side skips the benchmark with its text. False when it skipped.
    template<typename Ours, typename Anchor>
    bool turn(benchmark::State &state, Ours &&ours, Anchor &&anchor, const char *oursFailed,
        const char *anchorFailed)
    {
        const Turn measured = measure(ours, anchor);
        if (measured != Turn::Ok) {
            state.SkipWithError(measured == Turn::OursFailed ? oursFailed : anchorFailed);
            return false;
        }
        state.SetIterationTime(lastOurs());
        return true;
    }
    // Our time of the last pair added.
    double lastOurs() const { return m_ours.empty() ? 0 : m_ours.back(); }
    std::size_t size() const { return m_ours.size(); }
    double oursMedian() const { return median(m_ours); }
    double anchorMedian() const { return median(m_anchor); }
    // 0 while nothing was measured.
    double ratio() const;

private:
    static double median(std::vector<double> values);

    std::vector<double> m_ours;
    std::vector<double> m_anchor;
    int m_turns = 0;
};

// Runs the benchmarks selected on the command line, then prints the ratios. Returns the
// process exit code.
int runWithRatios(int argc, char **argv);

} // namespace bench

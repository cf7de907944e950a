// Runs the benchmarks, then prints the median of each figure that has a target next to that
// target. The status is 1 when any benchmark failed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A limit on a benchmark's median time (no counter) or on one of its counters, in the unit the
// benchmark reports, an upper one unless `atLeast`; figures without a limit are shown for
// information.
struct Target {
    // Compared whole with the name the benchmark is registered under, without the suffixes the
    // library adds for repetitions or iterations: "ChartPng/memory" is the capture `memory` of
    // ChartPng.
    std::string_view benchmark;
    // The key in the run's counters, spelt exactly as the benchmark sets it; empty picks the real
    // time instead.
    std::string_view counter;
    std::optional<double> limit;
    // Printed only, with no conversion: it has to agree with the unit the benchmark is registered
    // with, so a limit of 1500 "ms" on a time needs kMillisecond there.
    std::string_view unit;
    bool atLeast = false;
};

// Rows are printed in this order, one for each figure that has a median. A name that matches
// nothing just leaves its row out, so renaming a benchmark or a counter means renaming it here
// too.
constexpr Target targets[] = {
    {"HeaviestChart", "", 150, "us"},
    {"HeaviestChartFloor", "", std::nullopt, "us"},
    {"HeaviestChartBuild", "", std::nullopt, "us"},
    {"HeaviestChartAllProducts", "", 600, "us"},
    {"ChartPng/memory", "", 3000, "us"},
    {"ChartPng/memory", "png_bytes", 20000, "bytes"},
    {"ChartPng/disk", "", std::nullopt, "us"},
    {"HeaviestSpurTable", "", 120, "us"},
    {"HeaviestSpurTableFloor", "", std::nullopt, "us"},
    {"FormatNumberFloat", "", 200, "ns"},
    {"FormatNumberInteger", "", 200, "ns"},
    {"FormatUsingFloat", "", 200, "ns"},
    {"FormatUsingInteger", "", 200, "ns"},
    {"SessionMenuAndExit", "", 10, "ms"},
    {"SessionMenuAndExit", "peak_rss_KiB", 8192, "KiB"},
    {"SessionHeaviestChart", "", 30, "ms"},
    {"SessionHeaviestChart", "peak_rss_KiB", std::nullopt, "KiB"},
    {"CommandHeaviestTableCsv", "", 5, "ms"},
    {"CommandHeaviestTableCsv", "floor_ratio", 2, "x"},
    {"DoNothingProcess", "", std::nullopt, "ms"},
    {"TrueProcess", "", std::nullopt, "ms"},
    {"HeaviestBands", "", 1000, "us"},
    {"HeaviestBands", "products", std::nullopt, ""},
    {"HeaviestBands", "scan_ratio", std::nullopt, "x"},
    {"HeaviestPlan", "", 20, "ms"},
    {"DualPlanAgainstGrid", "", 1000, "ms"},
    {"DualPlanAgainstGrid", "grid_ratio", 10, "x", true},
    {"DualPlanAgainstGrid", "grid_s", std::nullopt, "s"},
    {"DualPlanAgainstGrid", "zones", std::nullopt, ""},
    {"DualPlanAgainstGrid", "grid_missed", std::nullopt, ""},
    {"DualPlanPeak", "peak_rss_KiB", 512000, "KiB"},
    {"HeaviestPlan", "scan_ratio", 100, "x", true},
    {"PlanFairScan/passband", "", 5, "ms"},
    {"PlanFairScan/passband", "fair_ratio", 10, "x", true},
    {"PlanFairScan/passband", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/passband", "missed_at_30000", std::nullopt, ""},
    {"PlanFairScan/window", "", 5, "ms"},
    {"PlanFairScan/window", "fair_ratio", 10, "x", true},
    {"PlanFairScan/window", "zones", std::nullopt, ""},
    {"PlanFairScan/window", "scan_zones", std::nullopt, ""},
    {"PlanFairScan/window", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/window", "missed_at_30000", std::nullopt, ""},
    {"PlanFairScan/guard_0_015", "", 5, "ms"},
    {"PlanFairScan/guard_0_015", "fair_ratio", 10, "x", true},
    {"PlanFairScan/guard_0_015", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/guard_0_015", "missed_at_30000", std::nullopt, ""},
    {"PlanFairScan/guard_0_005", "", 5, "ms"},
    {"PlanFairScan/guard_0_005", "fair_ratio", 10, "x", true},
    {"PlanFairScan/guard_0_005", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/guard_0_005", "missed_at_30000", std::nullopt, ""},
    {"PlanFairScan/guard_1_0000001", "", 5, "ms"},
    {"PlanFairScan/guard_1_0000001", "fair_ratio", 10, "x", true},
    {"PlanFairScan/guard_1_0000001", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/guard_1_0000001", "missed_at_30000", std::nullopt, ""},
    {"PlanFairScan/kHz_sweeps", "", 5, "ms"},
    {"PlanFairScan/kHz_sweeps", "fair_ratio", 10, "x", true},
    {"PlanFairScan/kHz_sweeps", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/kHz_sweeps", "missed_at_30000", std::nullopt, ""},
    {"PlanFairScan/four_decimals", "", 5, "ms"},
    {"PlanFairScan/four_decimals", "fair_ratio", 10, "x", true},
    {"PlanFairScan/four_decimals", "fair_ratio_30000", std::nullopt, "x"},
    {"PlanFairScan/four_decimals", "missed_at_30000", std::nullopt, ""},
    {"TwentySweepsPlan", "", 50, "ms"},
    {"TwentySweepsPlan", "peak_rss_KiB", 20480, "KiB"},
    {"HeaviestDecibelPlan", "", 250, "ms"},
    {"HeaviestDecibelPlan", "scan_ratio", 10, "x", true},
    {"TableCsv", "", 200, "us"},
    {"TableJson", "", 200, "us"},
    {"ChartSvg", "", 600, "us"},
    {"ChartSvg", "svg_bytes", 90000, "bytes"},
    {"ChartSvg", "floor_ratio", 2, "x"},
    {"ChartSvgFloor", "", std::nullopt, "us"},
    {"WindowHeaviestChart", "", 20, "ms"},
    // Many frequencies in one table run: 10,000 heaviest tables as one process, their floor in
    // this process, and the same as separate runs, which the batch beats by the ratio.
    {"TableBatchProcess", "", 1500, "ms"},
    {"TableBatchFloor", "", std::nullopt, "ms"},
    {"TableSeparateRuns", "", std::nullopt, "ms"},
    {"TableSeparateRuns", "batch_ratio", 20, "x", true},
};

// Fewer decimals as the value grows: 150 gives "150", 20 gives "20.0" and 2 gives "2.00". The
// format is chosen before rounding, so 9.999 comes out as "10.00".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 ? "%.0f" : value >= 10 ? "%.1f" : "%.2f", value);
    return text;
}

// Passes everything to the usual display reporter, keeps the medians and ends with a table of
// them against their targets.
class TargetReporter final : public benchmark::BenchmarkReporter {
public:
    // The library chooses this reporter by its command-line flags, so the object has to be built
    // after benchmark::Initialize. The caller owns what is returned, hence the unique_ptr.
    TargetReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

    // The answer goes back to the library, which runs no benchmark when it is false.
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

    // The library calls this for one group of results after another, so both lists grow from call
    // to call until Finalize reads the medians and main the failures.
    void ReportRuns(const std::vector<Run>& runs) override {
        display_->ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                const std::string failure = run.benchmark_name() + ": " + run.error_message;
                // Comparing with the last entry is enough: the repetitions of one benchmark are
                // reported together, so equal failures follow each other.
                if (failed_.empty() || failed_.back() != failure)
                    failed_.push_back(failure);  // once, not per repetition
            }
            // Repetitions yield several aggregates (mean, median, deviation), of which only the
            // median is kept. A benchmark that is not repeated has no median and so gets no row.
            // The run is copied because the vector belongs to the library.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") medians_.push_back(run);
        }
    }

    // Runs once, after the last benchmark; the usual reporter finishes first so that the table
    // comes below its output.
    void Finalize() override {
        display_->Finalize();
        std::printf("\nMedians against targets:\n%-32s %-16s %14s %14s\n", "benchmark", "figure", "median", "target");
        for (const Target& target : targets) {
            const std::optional<double> value = figure(target);
            if (!value) continue;  // filtered out, or failed
            const std::string unit(target.unit);
            const std::string median = number(*value) + " " + unit;
            // A limit of 20 with `atLeast` reads ">= 20.0 x", an upper one of 150 reads "<= 150
            // us", and a figure without a limit shows "-".
            const std::string limit =
                target.limit ? (target.atLeast ? ">= " : "<= ") + number(*target.limit) + " " + unit : "-";
            // The unrounded values are compared, and equality meets the target. A median of 150.4
            // against an upper limit of 150 is therefore missed although both print as 150. The
            // test of `limit` has to come first, since an empty optional must not be dereferenced.
            const bool met = target.limit && (target.atLeast ? *value >= *target.limit : *value <= *target.limit);
            // For the reader only: a missed target is not entered in `failed_` and leaves the exit
            // status as it is.
            const char* verdict = !target.limit ? "" : met ? "met" : "MISSED";
            // A string_view need not end in a zero, which %s relies on, so the names are copied
            // into strings first.
            const std::string name(target.benchmark);
            const std::string what = target.counter.empty() ? "time" : std::string(target.counter);
            std::printf("%-32s %-16s %14s %14s  %s\n", name.c_str(), what.c_str(), median.c_str(), limit.c_str(),
                        verdict);
        }
    }

    // The benchmarks that could not measure what they claim, each with its reason.
    const std::vector<std::string>& failures() const { return failed_; }

private:
    // Takes the first kept median with this name that also has the counter. A run without the
    // counter does not end the search, since another run of the same function, with other
    // arguments for instance, may carry it.
    std::optional<double> figure(const Target& target) const {
        for (const Run& run : medians_) {
            if (run.run_name.function_name != target.benchmark) continue;
            // Time per iteration in the benchmark's own unit. For a benchmark with UseManualTime
            // it is the time passed to SetIterationTime, not that of the loop.
            if (target.counter.empty()) return run.GetAdjustedRealTime();
            const auto counter = run.counters.find(std::string(target.counter));
            if (counter != run.counters.end()) return counter->second.value;
        }
        return std::nullopt;
    }

    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    // Whole runs, not just times, because the counters are looked up in them later.
    std::vector<Run> medians_;
    std::vector<std::string> failed_;
};

}  // namespace

int main(int argc, char** argv) {
    // Removes the flags it knows from argc and argv, so whatever is left for the next check is a
    // mistake on the command line and ends the program before anything is timed.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A benchmark that failed fails the run, so that none breaks unseen.
    for (const std::string& failure : reporter.failures()) std::fprintf(stderr, "FAILED %s\n", failure.c_str());
    // Depends on failures alone: a run whose benchmarks all worked returns 0 even with targets
    // missed.
    return reporter.failures().empty() ? 0 : 1;
}

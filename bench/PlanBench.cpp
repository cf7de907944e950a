// The plan of the heaviest set-up: orders 2 to 20 with every product, an IF chosen for three
// receive bands that share it, with the window and a preselector, solved exactly (zones, largest
// margins, the best plan and the margin's pieces); its ratio to a scan of the IF at 10,000 steps
// that solves the exact bands of every sweep at each step, and to the fair scan that a stepping
// planner does, for inputs of every kind of decimals; and twenty sweeps with their peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "model/Bands.h"
#include "model/Exact.h"
#include "model/ExactForms.h"
#include "model/Mixer.h"
#include "model/Plan.h"
#include "state/ProgramState.h"

namespace mixchart::bench {
namespace {

constexpr int scanSteps = 10000;

// Type 1 (the LO below the input), the output fixed: an IF from 10 to 2000 for three receive
// bands that share it, behind one preselector.
MixerDescription planMixer() {
    ProgramState state;
    chooseConversionType(state, 1);
    chooseFixedFrequency(state, 1, 100);
    chooseOrders(state, 2, 20);
    state.allProducts = true;
    return describeMixer(state);
}

PlanInputs planInputs() {
    return {.fixedMin = 10,
            .fixedMax = 2000,
            .sweeps = {{Rational(1000), Rational(1005)},
                       {Rational(1100), Rational(1105)},
                       {Rational(1200), Rational(1205)}},
            .guard = 1,
            .passband = Passband{Rational(990), Rational(1230)},
            .minOrder = 2,
            .maxOrder = 20};
}

// The same question answered by stepping the IF: the exact bands of each sweep at each step.
double scanSeconds(const MixerDescription& mixer, const PlanInputs& plan) {
    const auto start = std::chrono::steady_clock::now();
    int clear = 0;
    const Rational step = (plan.fixedMax - plan.fixedMin) / scanSteps;
    for (int s = 0; s <= scanSteps; ++s) {
        const Rational fixed = plan.fixedMin + step * s;
        bool free = true;
        for (const auto& [from, to] : plan.sweeps) {
            const std::vector<Band> bands =
                spurFreeBands(mixer, {fixed, from, to, plan.guard, plan.passband, plan.minOrder, plan.maxOrder});
            free = free && bands.size() == 1 && bands.front().from == from && bands.front().to == to;
        }
        clear += free ? 1 : 0;
    }
    benchmark::DoNotOptimize(clear);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HeaviestPlan(benchmark::State& bench) {
    const MixerDescription mixer = planMixer();
    const PlanInputs inputs = planInputs();
    const double solveSeconds = solvePlanTimed(bench, mixer, inputs);
    static const double scan = scanSeconds(mixer, inputs);  // once: it takes seconds
    bench.counters["scan_ratio"] = scan / solveSeconds;
}
BENCHMARK(HeaviestPlan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The question a stepping planner answers: at each of `steps` + 1 values of the IF, in double
// precision, each product's least margin over each sweep, solved at that step (each distance is
// linear in F, so its least over the sweep is at an end, or 0 where it changes sign; the
// passband's signed distance is least where Fx is nearest the passband's middle), and the zones
// as the runs of steps with a margin above 0. What a fair scan must do, and no more.
struct FairScan {
    double seconds = 0;
    int zones = 0;
};

FairScan fairScan(const MixerDescription& mixer, const PlanInputs& plan, int steps) {
    const ScanPlan scanPlan = ScanPlan::of(mixer, plan);
    const double guard = scanPlan.guard;
    const std::optional<std::pair<double, double>> passband =
        plan.passband ? std::optional(std::pair{plan.passband->low.get_d(), plan.passband->high.get_d()})
                      : std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    FairScan scan;
    bool inZone = false;
    const double p1 = plan.fixedMin.get_d(), step = (plan.fixedMax.get_d() - p1) / steps;
    for (int k = 0; k <= steps; ++k) {
        const double p = p1 + step * k;
        const bool isPlan = scanPlan.isPlan(p);
        double least = HUGE_VAL;
        for (std::size_t s = 0; isPlan && s < scanPlan.sweeps.size(); ++s) {
            const auto [a, b] = scanPlan.sweeps[s];
            for (const ScanPlan::Product& product : scanPlan.products) {
                if (product.birdie) {
                    least = std::min(least, leastMagnitude(product.hF, product.hP * p, a, b) - guard);
                    continue;
                }
                // Where Fx is above zero: a closed range of F, or none.
                double from = a, to = b;
                const double c = product.fxP * p;
                if (product.fxF == 0) {
                    if (!(c > 0)) continue;
                } else {
                    const double root = -c / product.fxF;
                    if (product.fxF > 0)
                        from = std::max(from, root);
                    else
                        to = std::min(to, root);
                    if (from > to) continue;
                }
                least = std::min(least, leastMagnitude(product.fxF - 1, c, from, to) - guard);
                if (passband) {
                    const auto [low, high] = *passband;
                    const double middle = (low + high) / 2;
                    const double x0 = product.fxF * from + c, x1 = product.fxF * to + c;
                    const double nearest = std::clamp(middle, std::min(x0, x1), std::max(x0, x1));
                    least = std::min(least, nearest < middle ? low - nearest : nearest - high);
                }
            }
        }
        const bool clear = isPlan && least > 0;
        if (clear && !inZone) ++scan.zones;
        inZone = clear;
    }
    scan.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return scan;
}

// The plan's inputs with more decimals, which must not fall off the fast numbers: the guard, or
// the sweeps and the passband as kHz-style decimals, or every input with four decimals; or
// without the passband (100 zones, some of them narrow).
PlanInputs withDecimals(const char* guard, bool kHzSweeps, bool fourDecimals, bool passband = true) {
    PlanInputs inputs = planInputs();
    inputs.guard = *rationalOfDecimal(guard);
    if (kHzSweeps) {
        inputs.sweeps = {{*rationalOfDecimal("1000.125"), *rationalOfDecimal("1005.375")},
                         {*rationalOfDecimal("1100.125"), *rationalOfDecimal("1105.375")},
                         {*rationalOfDecimal("1200.125"), *rationalOfDecimal("1205.375")}};
        inputs.passband = Passband{*rationalOfDecimal("990.5"), *rationalOfDecimal("1230.5")};
    }
    if (fourDecimals) {
        inputs.fixedMin = *rationalOfDecimal("10.0625");
        inputs.fixedMax = *rationalOfDecimal("1999.9375");
        inputs.sweeps = {{*rationalOfDecimal("1000.1234"), *rationalOfDecimal("1005.4321")},
                         {*rationalOfDecimal("1100.1234"), *rationalOfDecimal("1105.4321")},
                         {*rationalOfDecimal("1200.1234"), *rationalOfDecimal("1205.4321")}};
        inputs.passband = Passband{*rationalOfDecimal("990.1234"), *rationalOfDecimal("1230.4321")};
    }
    if (!passband) inputs.passband.reset();
    return inputs;
}

// The exact plan and the fair scan of 10,000 steps timed in turn, each iteration one of each, so
// that both see the machine alike. The benchmark's time is the exact plan's; with it the ratio,
// the scan's time, the zones each finds, and the ratio to the scan at 30,000 steps (once after
// the iterations) with the zones it still misses.
void PlanFairScan(benchmark::State& bench, const char* guard, bool kHzSweeps, bool fourDecimals, bool passband) {
    const MixerDescription mixer = planMixer();
    const PlanInputs inputs = withDecimals(guard, kHzSweeps, fourDecimals, passband);
    double exactSeconds = 0, scanSeconds = 0;
    std::size_t zones = 0;
    int scanZones = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        const Plan solved = solvePlan(mixer, inputs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench.SetIterationTime(seconds);
        exactSeconds += seconds;
        zones = solved.zones.size();
        const FairScan scan = fairScan(mixer, inputs, scanSteps);
        scanSeconds += scan.seconds;
        scanZones = scan.zones;
    }
    bench.counters["scan_ms"] = 1000 * scanSeconds / static_cast<double>(bench.iterations());
    bench.counters["fair_ratio"] = scanSeconds / exactSeconds;
    bench.counters["zones"] = static_cast<double>(zones);
    bench.counters["scan_zones"] = scanZones;
    const FairScan finer = fairScan(mixer, inputs, 30000);
    bench.counters["fair_ratio_30000"] = finer.seconds / (exactSeconds / static_cast<double>(bench.iterations()));
    bench.counters["missed_at_30000"] = static_cast<double>(zones) - finer.zones;
}
// Each in milliseconds of the exact plan's own time, ten iterations a repetition (each runs the
// scan too), medians of ten.
void fairScanSettings(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10)->Repetitions(10)->ReportAggregatesOnly(true);
}
BENCHMARK_CAPTURE(PlanFairScan, passband, "1", false, false, true)->Apply(fairScanSettings);
BENCHMARK_CAPTURE(PlanFairScan, window, "1", false, false, false)->Apply(fairScanSettings);
BENCHMARK_CAPTURE(PlanFairScan, guard_0_015, "0.015", false, false, true)->Apply(fairScanSettings);
BENCHMARK_CAPTURE(PlanFairScan, guard_0_005, "0.005", false, false, true)->Apply(fairScanSettings);
BENCHMARK_CAPTURE(PlanFairScan, guard_1_0000001, "1.0000001", false, false, true)->Apply(fairScanSettings);
BENCHMARK_CAPTURE(PlanFairScan, kHz_sweeps, "1", true, false, true)->Apply(fairScanSettings);
BENCHMARK_CAPTURE(PlanFairScan, four_decimals, "0.0125", false, true, true)->Apply(fairScanSettings);

// Twenty receive bands that share the IF, 11 apart within the preselector, at a guard of 0.005:
// the plan in process, and the plan command's peak memory as a process.
void TwentySweepsPlan(benchmark::State& bench) {
    PlanInputs inputs = withDecimals("0.005", false, false);
    std::vector<std::string> command{"plan",       "--type", "1",       "--fixed", "out=10:2000", "--orders", "2:20",
                                     "--products", "all",    "--guard", "0.005",   "--passband",  "990:1230"};
    inputs.sweeps.clear();
    for (int k = 0; k < 20; ++k) {
        inputs.sweeps.emplace_back(1000 + 11 * k, 1005 + 11 * k);
        command.insert(command.end(), {"--sweep", std::to_string(1000 + 11 * k) + ":" + std::to_string(1005 + 11 * k)});
    }
    solvePlanTimed(bench, planMixer(), inputs);
    const long peakKib = peakKibOf(command, true);
    if (peakKib == 0) bench.SkipWithError("the plan command's peak memory could not be measured");
    bench.counters["peak_rss_KiB"] = static_cast<double>(peakKib);
}
BENCHMARK(TwentySweepsPlan)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench

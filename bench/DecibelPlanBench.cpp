// The heaviest plan in dB: orders 2 to 20 with every product, an IF chosen for three receive bands
// that share it, each behind its own preselector given as a 401-point Touchstone file, a datasheet
// level table and a limit of -60 dBc, solved exactly; and the ratio to a fair scan of the IF at
// 10,000 steps, each step taking every product's least margin over each sweep from the mask's
// breakpoints in double precision.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "BenchSupport.h"
#include "model/ExactForms.h"
#include "model/Levels.h"
#include "model/Masks.h"
#include "model/Mixer.h"
#include "model/Plan.h"
#include "state/ProgramState.h"

namespace mixchart::bench {
namespace {

constexpr int scanSteps = 10000;
constexpr double limitDbc = -60;

// A mixer's table for every |N|, |M| up to 20, as a double-balanced mixer's: the wanted (1, 1) at
// 0 dBc, the odd-odd products strongest, each falling with the order.
std::vector<std::vector<std::optional<float>>> levelTable() {
    std::vector<std::vector<std::optional<float>>> cells(21, std::vector<std::optional<float>>(21));
    for (int n = 0; n <= 20; ++n) {
        for (int m = 0; m <= 20; ++m) {
            if (n == 1 && m == 1) {
                cells[n][m] = 0.0f;
            } else if (n + m > 0) {
                cells[n][m] = static_cast<float>(-(12 * n + 9 * m) + (n % 2 == 1 && m % 2 == 1 ? 15 : 0));
            }
        }
    }
    return cells;
}

// Type 1 (the LO below the input), the output fixed, as the heaviest frequency plan.
MixerDescription planMixer() {
    ProgramState state;
    chooseConversionType(state, 1);
    chooseFixedFrequency(state, 1, 100);
    chooseOrders(state, 2, 20);
    state.allProducts = true;
    state.hasLevels = true;
    state.levelCells = levelTable();
    return describeMixer(state);
}

// A preselector around one band as a vendor's measured Touchstone file: 401 points 1.5 MHz apart,
// the attenuation of a sixth-order band-pass 30 MHz wide with 0.3 dB of ripple in its passband,
// down to a noise floor near 95 dB that varies from point to point, in dB to two decimals.
Mask preselector(double centre) {
    std::string text = "! an illustrative preselector\n# MHZ S DB R 50\n";
    for (int i = 0; i < 401; ++i) {
        const double f = centre - 300 + 1.5 * i;
        const double x = (f - centre) / 15;
        const double ripple = 0.15 * (1 + std::sin(2.7 * x * x + 0.3));
        const double floor = 95 + 3 * std::sin(7.3 * i) + 2 * std::sin(3.1 * i + 1);
        const double attenuation = std::min(floor, 0.4 + ripple + 10 * std::log10(1 + std::pow(x, 12)));
        char line[128];
        std::snprintf(line, sizeof line, "%.1f -40 0 %.2f 0 %.2f 0 -40 0\n", f, -attenuation, -attenuation);
        text += line;
    }
    return std::get<Mask>(parseMask(text, true, FrequencyUnit::mhz));
}

PlanInputs planInputs() {
    PlanInputs inputs{.fixedMin = 10,
                      .fixedMax = 2000,
                      .sweeps = {{Rational(1000), Rational(1005)},
                                 {Rational(1100), Rational(1105)},
                                 {Rational(1200), Rational(1205)}},
                      .guard = 1,
                      .passband = std::nullopt,
                      .minOrder = 2,
                      .maxOrder = 20};
    inputs.decibels = DecibelInputs{Rational(static_cast<long>(limitDbc))};
    for (const auto& [from, to] : inputs.sweeps) {
        inputs.decibels->masks.push_back(preselector((from.get_d() + to.get_d()) / 2));
    }
    return inputs;
}

// A mask in double precision: the attenuation at f, linear between points, constant beyond.
struct DoubleMask {
    std::vector<double> f, a;

    double at(double x) const {
        if (x <= f.front()) return a.front();
        if (x >= f.back()) return a.back();
        const std::size_t i = static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), x) - f.begin());
        return a[i - 1] + (a[i] - a[i - 1]) * (x - f[i - 1]) / (f[i] - f[i - 1]);
    }
};

// The same question answered by stepping the IF: at each step every product's least margin over
// each sweep, taken at the F where it can be least (the sweep's ends, the mask's points, where the
// spur frequency meets a point, the channel's edges), and whether it is a plan with no product
// counting.
double fairScanSeconds(const MixerDescription& mixer, const PlanInputs& plan) {
    const ScanPlan scanPlan = ScanPlan::of(mixer, plan);
    std::vector<double> bases;  // each product's limit - level
    for (const ScanPlan::Product& product : scanPlan.products) {
        bases.push_back(
            Rational(plan.decibels->limit - decibelLevelOf(mixer, *plan.decibels, product.product)).get_d());
    }
    std::vector<DoubleMask> masks;
    for (const Mask& mask : plan.decibels->masks) {
        // Its breakpoints: a point on one line with its neighbours is none.
        DoubleMask& d = masks.emplace_back();
        const std::vector<MaskPoint>& p = mask.points;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i > 0 && i + 1 < p.size() &&
                (p[i].attenuation - p[i - 1].attenuation) * (p[i + 1].frequency - p[i].frequency) ==
                    (p[i + 1].attenuation - p[i].attenuation) * (p[i].frequency - p[i - 1].frequency)) {
                continue;
            }
            d.f.push_back(p[i].frequency.get_d());
            d.a.push_back(p[i].attenuation.get_d());
        }
    }
    const double guard = scanPlan.guard;
    const auto start = std::chrono::steady_clock::now();
    int clear = 0;
    const double p1 = plan.fixedMin.get_d(), step = (plan.fixedMax.get_d() - p1) / scanSteps;
    std::vector<double> candidates;
    for (int s = 0; s <= scanSteps; ++s) {
        const double p = p1 + step * s;
        if (!scanPlan.isPlan(p)) continue;
        double least = HUGE_VAL;
        for (std::size_t w = 0; w < scanPlan.sweeps.size(); ++w) {
            const auto [a, b] = scanPlan.sweeps[w];
            const DoubleMask& mask = masks[w];
            for (std::size_t k = 0; k < scanPlan.products.size(); ++k) {
                const ScanPlan::Product& product = scanPlan.products[k];
                const double base = bases[k];
                if (product.birdie) {
                    // It counts with its base margin within the guard of the output.
                    if (leastMagnitude(product.hF, product.hP * p, a, b) <= guard) least = std::min(least, base);
                    continue;
                }
                candidates.assign({a, b});
                const double fa = product.fxF * a + product.fxP * p, fb = product.fxF * b + product.fxP * p;
                const auto lowX = std::lower_bound(mask.f.begin(), mask.f.end(), std::min(fa, fb));
                const auto highX = std::upper_bound(mask.f.begin(), mask.f.end(), std::max(fa, fb));
                if (product.fxF != 0) {
                    for (auto x = lowX; x != highX; ++x) candidates.push_back((*x - product.fxP * p) / product.fxF);
                }
                for (auto x = std::lower_bound(mask.f.begin(), mask.f.end(), a); x != mask.f.end() && *x <= b; ++x) {
                    candidates.push_back(*x);
                }
                if (product.fxF != 1) {
                    for (const double edge : {guard, -guard}) {
                        const double f = (edge - product.fxP * p) / (product.fxF - 1);
                        if (a <= f && f <= b) candidates.push_back(f);
                    }
                }
                for (const double f : candidates) {
                    const double fx = product.fxF * f + product.fxP * p;
                    if (fx <= 0) continue;
                    const double margin = std::fabs(fx - f) <= guard ? base : base + mask.at(fx) - mask.at(f);
                    least = std::min(least, margin);
                }
            }
        }
        clear += least > 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(clear);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HeaviestDecibelPlan(benchmark::State& bench) {
    const MixerDescription mixer = planMixer();
    const PlanInputs inputs = planInputs();
    const double solveSeconds = solvePlanTimed(bench, mixer, inputs);
    static const double scan = fairScanSeconds(mixer, inputs);  // once: it takes seconds
    bench.counters["scan_ratio"] = scan / solveSeconds;
}
BENCHMARK(HeaviestDecibelPlan)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench

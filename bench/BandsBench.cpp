// The spur-free bands of the heaviest set-up, orders 2 to 20 with every product, on a wide
// sweep with a passband, solved exactly; and the ratio to a scan of the same set-up at 1,000,000
// steps in double precision.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "BenchSupport.h"
#include "model/Bands.h"
#include "model/SpurLine.h"

namespace mixchart::bench {
namespace {

constexpr float sweepMin = 0;
constexpr float sweepMax = 2000;
constexpr float guard = 5;
constexpr float passbandLow = 900;
constexpr float passbandHigh = 1100;
constexpr int scanSteps = 1000000;

MixerDescription heaviestMixer() {
    ProgramState state = stateAfterKeys(heaviestChartKeys);
    state.allProducts = true;
    return describeMixer(state);
}

// The counting rule at each step, in double precision (the window, the passband, and the birdies
// of the fixed LO's output Fout = inSign F + loSign Flo): the time a scan takes, once.
double scanSeconds(const MixerDescription& mixer) {
    std::vector<SpurLine> lines;
    std::vector<int> birdies;  // |M|
    const SpurProduct wanted{static_cast<std::int16_t>(mixer.inSign), static_cast<std::int16_t>(mixer.loSign)};
    forEachProduct(mixer, [&](SpurProduct product) {
        if (product == wanted) return;
        if (isBirdie(mixer.side, product)) {
            birdies.push_back(std::abs(product.m));
        } else {
            lines.emplace_back(mixer, product);
        }
    });
    const double lo = mixer.loFreq;
    const auto start = std::chrono::steady_clock::now();
    int free = 0;
    const double step = (static_cast<double>(sweepMax) - sweepMin) / scanSteps;
    for (int s = 0; s <= scanSteps; ++s) {
        const double f = sweepMin + s * step;
        bool counts = false;
        for (const SpurLine& line : lines) {
            const double offset = line.offsetAt(f);
            const double fx = f + offset;
            if (fx > 0 && (std::fabs(offset) <= guard || (passbandLow <= fx && fx <= passbandHigh))) {
                counts = true;
                break;
            }
        }
        const double out = std::fabs(mixer.inSign * f + mixer.loSign * lo);
        for (std::size_t b = 0; b < birdies.size() && !counts; ++b) {
            counts = std::fabs(birdies[b] * std::fabs(lo) - out) <= guard;
        }
        free += counts ? 0 : 1;
    }
    benchmark::DoNotOptimize(free);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HeaviestBands(benchmark::State& bench) {
    const MixerDescription mixer = heaviestMixer();
    if (mixer.fixedCase != FixedCase::fixedLoDown) {
        bench.SkipWithError("the heaviest set-up is not a down-converter with a fixed LO");
        return;
    }
    const BandInputs inputs{.fixed = Rational(mixer.loFreq),
                            .sweepMin = Rational(sweepMin),
                            .sweepMax = Rational(sweepMax),
                            .guard = Rational(guard),
                            .passband = Passband{Rational(passbandLow), Rational(passbandHigh)},
                            .minOrder = Rational(mixer.minOrder),
                            .maxOrder = Rational(mixer.maxOrder)};
    std::size_t bands = 0;
    const auto start = std::chrono::steady_clock::now();
    std::int64_t iterations = 0;
    for (auto _ : bench) {
        const std::vector<Band> solved = spurFreeBands(mixer, inputs);
        bands = solved.size();
        benchmark::DoNotOptimize(solved.data());
        ++iterations;
    }
    const double solveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                static_cast<double>(iterations);
    int products = 0;
    forEachProduct(mixer.products, mixer.minOrder, mixer.maxOrder, mixer.box, [&](SpurProduct) { ++products; });
    bench.counters["products"] = products;
    bench.counters["bands"] = static_cast<double>(bands);
    static const double scan = scanSeconds(mixer);  // once: it takes about two seconds
    bench.counters["scan_ratio"] = scan / solveSeconds;
}
BENCHMARK(HeaviestBands)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench

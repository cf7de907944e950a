// The two number formats, per call, over values of the kinds the screens show.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "console/NumberFormat.h"

namespace mixchart::bench {
namespace {

// Whole, fractional, negative, exponent-form and out-of-field values.
constexpr std::array<float, 8> floats = {100.0f, 0.5f, -12.34567f, 1.234568e7f, 3.3333333f, -2000.0f, 1e-5f, 149.99f};
constexpr std::array<std::int16_t, 8> integers = {2, -19, 1, 20, -1, 7, -3, 12};

void FormatNumberFloat(benchmark::State& bench) {
    std::size_t i = 0;
    for (auto _ : bench) benchmark::DoNotOptimize(formatNumber(floats[i++ % floats.size()]));
}
BENCHMARK(FormatNumberFloat)->Repetitions(10)->ReportAggregatesOnly(true);

void FormatNumberInteger(benchmark::State& bench) {
    std::size_t i = 0;
    for (auto _ : bench) benchmark::DoNotOptimize(formatNumber(integers[i++ % integers.size()]));
}
BENCHMARK(FormatNumberInteger)->Repetitions(10)->ReportAggregatesOnly(true);

// The spur table's mask.
void FormatUsingFloat(benchmark::State& bench) {
    std::size_t i = 0;
    for (auto _ : bench) benchmark::DoNotOptimize(formatUsing("+###.###", floats[i++ % floats.size()]));
}
BENCHMARK(FormatUsingFloat)->Repetitions(10)->ReportAggregatesOnly(true);

// The chart legend's mask.
void FormatUsingInteger(benchmark::State& bench) {
    std::size_t i = 0;
    for (auto _ : bench) benchmark::DoNotOptimize(formatUsing("+##", integers[i++ % integers.size()]));
}
BENCHMARK(FormatUsingInteger)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench

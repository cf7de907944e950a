// The writers: the heaviest table as CSV and JSON, the heaviest chart as SVG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "chart/Chart.h"
#include "output/Exports.h"
#include "output/SvgWriter.h"

namespace mixchart::bench {
namespace {

constexpr std::size_t allSpurRows = 380;

struct HeaviestTable {
    ProgramState state = stateAfterKeys(heaviestTableKeys);
    MixerDescription mixer = describeMixer(state);
    std::vector<SpurTableRow> rows = spurTableRows(mixer, state.analysisFreq, state.deltaLimit);
};

void TableCsv(benchmark::State& bench) {
    const HeaviestTable table;
    if (table.rows.size() != allSpurRows) return bench.SkipWithError("the table does not list all 380 rows");
    for (auto _ : bench) benchmark::DoNotOptimize(tableCsv(table.mixer, table.rows));
}
BENCHMARK(TableCsv)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

void TableJson(benchmark::State& bench) {
    const HeaviestTable table;
    if (table.rows.size() != allSpurRows) return bench.SkipWithError("the table does not list all 380 rows");
    for (auto _ : bench) {
        benchmark::DoNotOptimize(tableJson(table.mixer, table.state.analysisFreq, table.state.deltaLimit, table.rows));
    }
}
BENCHMARK(TableJson)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// A piece of an SVG's text: bytes as they are, then a number in an attribute as its sign, whole
// part and decimals (the fraction's digits as a whole number, and how many digits it has).
struct SvgPiece {
    std::string_view literal;
    bool number = false;
    bool negative = false;
    unsigned long whole = 0;
    unsigned long fraction = 0;
    int decimals = 0;
};

// The SVG cut into the text before each number in its attributes and the numbers, parsed.
std::vector<SvgPiece> piecesOf(std::string_view svg) {
    std::vector<SvgPiece> pieces;
    std::size_t literalStart = 0;
    bool inTag = false;
    bool inValue = false;
    const auto digits = [](std::string_view text, unsigned long& value) {
        return std::from_chars(text.data(), text.data() + text.size(), value).ptr == text.data() + text.size();
    };
    for (std::size_t i = 0; i < svg.size(); ++i) {
        const char c = svg[i];
        if (!inValue && c == '<') inTag = true;
        if (!inValue && c == '>') inTag = false;
        if (inTag && c == '"') inValue = !inValue;
        const char before = i > 0 ? svg[i - 1] : '\0';
        const bool starts = inTag && inValue && (before == '"' || before == ' ' || before == 'M' || before == 'L') &&
                            (c == '-' || (c >= '0' && c <= '9'));
        if (!starts) continue;
        std::size_t end = i + 1;
        while (end < svg.size() && std::string_view("0123456789.").find(svg[end]) != std::string_view::npos) ++end;
        SvgPiece number{.literal = svg.substr(literalStart, i - literalStart), .number = true, .negative = c == '-'};
        const std::string_view token = svg.substr(i + (number.negative ? 1 : 0), end - i - (number.negative ? 1 : 0));
        const std::size_t point = token.find('.');
        bool parsed = digits(token.substr(0, point), number.whole);
        if (point != std::string_view::npos) {
            number.decimals = static_cast<int>(token.size() - point - 1);
            parsed = parsed && number.decimals > 0 && digits(token.substr(point + 1), number.fraction);
        }
        if (!parsed) continue;  // as it stands
        pieces.push_back(number);
        literalStart = end;
        i = end - 1;
    }
    pieces.push_back({.literal = svg.substr(literalStart)});
    return pieces;
}

// The floor of ChartSvg: the finished SVG's bytes made with the least work each element needs,
// its text between the numbers appended to a string reserved for it, and its numbers, parsed
// beforehand, written as whole numbers with to_chars.
class SvgFloor {
public:
    explicit SvgFloor(std::string svg) : svg_(std::move(svg)), pieces_(piecesOf(svg_)) {}

    std::string write() const {
        std::string out;
        out.reserve(svg_.size());
        char text[24];
        for (const SvgPiece& piece : pieces_) {
            out += piece.literal;
            if (!piece.number) continue;
            if (piece.negative) out += '-';
            out.append(text, std::to_chars(text, text + sizeof text, piece.whole).ptr);
            if (piece.decimals == 0) continue;
            out += '.';
            char* end = std::to_chars(text, text + sizeof text, piece.fraction).ptr;
            out.append(static_cast<std::size_t>(piece.decimals - (end - text)), '0');
            out.append(text, static_cast<std::size_t>(end - text));
        }
        return out;
    }
    bool writesTheSvg() const { return write() == svg_; }
    std::size_t bytes() const { return svg_.size(); }
    std::size_t numbers() const {
        return static_cast<std::size_t>(
            std::count_if(pieces_.begin(), pieces_.end(), [](const SvgPiece& p) { return p.number; }));
    }

private:
    std::string svg_;
    std::vector<SvgPiece> pieces_;
};

void ChartSvgFloor(benchmark::State& bench) {
    const SvgFloor floor(chartSvg(drawChart(stateAfterKeys(heaviestChartKeys))));
    if (!floor.writesTheSvg()) return bench.SkipWithError("the floor does not write the chart's SVG");
    for (auto _ : bench) {
        const std::string out = floor.write();
        benchmark::DoNotOptimize(out.data());
    }
    bench.counters["svg_bytes"] = static_cast<double>(floor.bytes());
    bench.counters["numbers"] = static_cast<double>(floor.numbers());
}
BENCHMARK(ChartSvgFloor)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The heaviest chart's drawing list written as SVG; and its floor timed in turn with it, each
// iteration one of each, for the ratio of the two.
void ChartSvg(benchmark::State& bench) {
    const DrawingList chart = drawChart(stateAfterKeys(heaviestChartKeys));
    const SvgFloor floor(chartSvg(chart));
    if (!floor.writesTheSvg()) return bench.SkipWithError("the floor does not write the chart's SVG");
    double writerSeconds = 0, floorSeconds = 0;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        const std::string svg = chartSvg(chart);
        benchmark::DoNotOptimize(svg.data());
        const auto between = std::chrono::steady_clock::now();
        const std::string out = floor.write();
        benchmark::DoNotOptimize(out.data());
        const auto end = std::chrono::steady_clock::now();
        bench.SetIterationTime(std::chrono::duration<double>(between - start).count());
        writerSeconds += std::chrono::duration<double>(between - start).count();
        floorSeconds += std::chrono::duration<double>(end - between).count();
    }
    bench.counters["svg_bytes"] = static_cast<double>(floor.bytes());
    bench.counters["floor_ratio"] = writerSeconds / floorSeconds;
}
BENCHMARK(ChartSvg)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace mixchart::bench

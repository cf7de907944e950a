#include "cli/Exporter.h"

#include <cstdio>

#include "chart/Chart.h"
#include "output/Exports.h"
#include "output/TextFile.h"
#include "platform/ChartSaver.h"

namespace mixchart {

namespace {

bool isJsonPath(const std::string& path) { return path.size() > 5 && path.ends_with(".json"); }

}  // namespace

void Exporter::write(const std::string& csv, const std::string& json) {
    const std::string path = numberedChartPath(path_, ++written_);
    std::string error;
    if (!writeTextFile(path, isJsonPath(path_) ? json : csv, error)) errors_.push_back(path + ": " + error);
}

void Exporter::tableFinished(const Display& display) {
    const MixerDescription mixer = describeMixer(state_);
    const std::vector<SpurTableRow> rows = spurTableRows(mixer, state_.analysisFreq, state_.deltaLimit);
    write(tableCsv(mixer, rows), tableJson(mixer, state_.analysisFreq, state_.deltaLimit, rows));
    ForwardingDevice::tableFinished(display);
}

void Exporter::chartFinished(const DrawingList& drawing, const Display& display) {
    const MixerDescription mixer = describeMixer(state_);
    const ChartAxes axes = chartAxesOf(state_);
    const std::vector<ChartLine> lines = chartLines(mixer, axes);
    std::optional<ChartFilters> filters;
    if (state_.filterCount == 1) filters = ChartFilters{state_.filterCenter, {state_.filterBw1}};
    if (state_.filterCount == 2) filters = ChartFilters{state_.filterCenter, {state_.filterBw1, state_.filterBw2}};
    write(chartCsv(mixer, lines), chartJson(mixer, axes, filters, lines));
    ForwardingDevice::chartFinished(drawing, display);
}

void Exporter::programEnds(int status, const Display& display) {
    ForwardingDevice::programEnds(status, display);
    for (const std::string& error : errors_) std::fprintf(stderr, "mixchart: cannot write %s\n", error.c_str());
}

}  // namespace mixchart

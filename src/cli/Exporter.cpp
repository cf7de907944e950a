#include "cli/Exporter.h"

#include <cstdio>

#include "chart/Chart.h"
#include "output/Exports.h"
#include "output/TextFile.h"
#include "platform/ChartSaver.h"

namespace mixchart {

void Exporter::write(const std::string& csv, const std::string& json) {
    const std::string path = numberedChartPath(path_, ++written_);
    std::string error;
    if (!writeTextFile(path, hasExtension(path_, ".json") ? json : csv, error)) errors_.push_back(path + ": " + error);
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
    write(chartCsv(mixer, lines), chartJson(mixer, axes, chartFiltersOf(state_), lines));
    ForwardingDevice::chartFinished(drawing, display);
}

void Exporter::programEnds(int status, const Display& display) {
    ForwardingDevice::programEnds(status, display);
    for (const std::string& error : errors_) std::fprintf(stderr, "mixchart: cannot write %s\n", error.c_str());
}

}  // namespace mixchart

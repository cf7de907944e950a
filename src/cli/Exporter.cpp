#include "cli/Exporter.h"

#include <cstdio>

#include "chart/Chart.h"
#include "console/ProgramTermination.h"
#include "output/Exports.h"

namespace mixchart {

void Exporter::write(const std::string& csv, const std::string& json) {
    std::string path;
    std::string error;
    if (!files_.write(json_ ? json : csv, path, error)) {
        errors_.push_back(cannotWriteMessage(path, error));
        ForwardingDevice::fileNotWritten(path, error);
    }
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
    // A run that ended well ends with 4 after an export that could not be written, and the back
    // end is told so (the headless last snapshot says it).
    ForwardingDevice::programEnds(status == exitStatus::normal && failed() ? exitStatus::notWritten : status, display);
    for (const std::string& error : errors_) std::fputs(error.c_str(), stderr);
}

}  // namespace mixchart

// Saves every finished chart as a PNG, or as SVG when the path ends in ".svg": a back end wrapped
// around another, writing the chart each time it tells that it is finished.
#pragma once

#include <string>
#include <vector>

#include "console/Device.h"

namespace mixchart {

// The file of the n-th saved chart: the path itself, then "-2", "-3", ... before the extension.
std::string numberedChartPath(const std::string& path, int number);

class ChartSaver final : public ForwardingDevice {
public:
    ChartSaver(Device& inner, std::string path) : ForwardingDevice(inner), path_(std::move(path)) {}

    void chartFinished(const DrawingList& drawing, const Display& display) override;
    // Charts that could not be written are reported on standard error once the display is back.
    void programEnds(int status, const Display& display) override;

    // Whether a chart could not be written.
    bool failed() const { return !errors_.empty(); }

private:
    std::string path_;
    int saved_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace mixchart

// Saves every finished chart as a PNG, or as SVG when the path ends in ".svg": a back end wrapped
// around another, writing the chart each time it tells that it is finished.
#pragma once

#include <string>
#include <vector>

#include "console/Device.h"
#include "output/FileWriter.h"

namespace mixchart {

class ChartSaver final : public ForwardingDevice {
public:
    // The first chart is written as `path`, later ones as its numbered names.
    ChartSaver(Device& inner, std::string path) : ForwardingDevice(inner), files_(path), svg_(isSvgPath(path)) {}

    void chartFinished(const DrawingList& drawing, const Display& display) override;
    // Charts that could not be written are reported on standard error once the display is back,
    // and a run that ended well ends with 4.
    void programEnds(int status, const Display& display) override;

    // Whether a chart could not be written.
    bool failed() const { return !errors_.empty(); }

private:
    void noteNotWritten(const std::string& path, const std::string& reason);

    FileSeries files_;
    bool svg_;
    std::vector<std::string> errors_;  // the messages, each a line
};

}  // namespace mixchart

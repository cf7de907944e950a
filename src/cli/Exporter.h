// Writes each finished spur table and chart of the menus as CSV, or as JSON for a path ending in
// ".json", exactly as the commands write them for the same answers: a back end wrapped around
// another, numbered like the saved charts, one counter for both.
#pragma once

#include <string>
#include <vector>

#include "console/Device.h"
#include "output/FileWriter.h"
#include "state/ProgramState.h"

namespace mixchart {

class Exporter final : public ForwardingDevice {
public:
    Exporter(Device& inner, const ProgramState& state, std::string path)
        : ForwardingDevice(inner), state_(state), json_(hasExtension(path, ".json")), files_(std::move(path)) {}

    void tableFinished(const Display& display) override;
    void chartFinished(const DrawingList& drawing, const Display& display) override;
    // Exports that could not be written are reported on standard error once the display is back,
    // and a run that ended well ends with 4.
    void programEnds(int status, const Display& display) override;

    bool failed() const { return !errors_.empty(); }

private:
    void write(const std::string& csv, const std::string& json);

    const ProgramState& state_;
    bool json_;
    FileSeries files_;
    std::vector<std::string> errors_;  // the messages, each a line
};

}  // namespace mixchart

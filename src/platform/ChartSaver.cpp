#include "platform/ChartSaver.h"

#include <cstdio>

#include "console/ProgramTermination.h"
#include "output/PngWriter.h"
#include "output/SvgWriter.h"

namespace mixchart {

void ChartSaver::chartFinished(const DrawingList& drawing, const Display& display) {
    std::string bytes;
    std::string path;
    std::string error;
    if (svg_) bytes = chartSvg(drawing);
    if (!svg_ && !encodePng(display.raster, bytes, error)) {
        noteNotWritten(files_.name(), error);
    } else if (!files_.write(bytes, path, error)) {
        noteNotWritten(path, error);
    }
    ForwardingDevice::chartFinished(drawing, display);
}

void ChartSaver::noteNotWritten(const std::string& path, const std::string& reason) {
    errors_.push_back(cannotWriteMessage(path, reason));
    ForwardingDevice::fileNotWritten(path, reason);
}

void ChartSaver::programEnds(int status, const Display& display) {
    // A run that ended well ends with 4 after a chart that could not be written, and the back end
    // is told so (the headless last snapshot says it).
    ForwardingDevice::programEnds(status == exitStatus::normal && failed() ? exitStatus::notWritten : status, display);
    for (const std::string& error : errors_) std::fputs(error.c_str(), stderr);
}

}  // namespace mixchart

#include "platform/ChartSaver.h"

#include <cstdio>

#include "output/PngWriter.h"
#include "output/SvgWriter.h"

namespace mixchart {

void ChartSaver::chartFinished(const DrawingList& drawing, const Display& display) {
    std::string bytes;
    std::string path;
    std::string error;
    if (svg_) bytes = chartSvg(drawing);
    if (!svg_ && !encodePng(display.raster, bytes, error)) {
        errors_.push_back(cannotWriteMessage(files_.name(), error));
    } else if (!files_.write(bytes, path, error)) {
        errors_.push_back(cannotWriteMessage(path, error));
    }
    ForwardingDevice::chartFinished(drawing, display);
}

void ChartSaver::programEnds(int status, const Display& display) {
    ForwardingDevice::programEnds(status, display);
    for (const std::string& error : errors_) std::fputs(error.c_str(), stderr);
}

}  // namespace mixchart

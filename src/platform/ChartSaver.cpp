#include "platform/ChartSaver.h"

#include <cstdio>

#include "output/PngWriter.h"
#include "output/SvgWriter.h"
#include "output/TextFile.h"

namespace mixchart {

std::string numberedChartPath(const std::string& path, int number) {
    if (number <= 1) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();  // no extension
    return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

void ChartSaver::chartFinished(const DrawingList& drawing, const Display& display) {
    std::string error;
    const std::string path = numberedChartPath(path_, ++saved_);
    const bool saved =
        isSvgPath(path) ? writeTextFile(path, chartSvg(drawing), error) : writePng(display.raster, path, error);
    if (!saved) errors_.push_back(path + ": " + error);
    ForwardingDevice::chartFinished(drawing, display);
}

void ChartSaver::programEnds(int status, const Display& display) {
    ForwardingDevice::programEnds(status, display);
    for (const std::string& error : errors_) std::fprintf(stderr, "mixchart: cannot write %s\n", error.c_str());
}

}  // namespace mixchart

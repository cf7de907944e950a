// The raster as a PNG image file.
#pragma once

#include <string>

#include "console/Raster.h"

namespace mixchart {

// Writes the 640x350 raster as a 1-bit grayscale PNG: colour 0 black, every other colour white.
// False with the reason ("No such file or directory", ...) when the file cannot be created or
// written.
bool writePng(const Raster& raster, const std::string& path, std::string& error);

}  // namespace mixchart

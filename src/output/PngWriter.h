// The raster as a PNG image file.
#pragma once

#include <string>

#include "console/Raster.h"

namespace mixchart {

// The 640x350 raster as the bytes of a 1-bit grayscale PNG: colour 0 black, every other colour
// white. False with libpng's reason when it cannot be encoded.
bool encodePng(const Raster& raster, std::string& png, std::string& error);

// The raster's PNG written as the file `path`, as writeFile writes it. False with the reason
// ("No such file or directory", ...) when it cannot be written.
bool writePng(const Raster& raster, const std::string& path, std::string& error);

}  // namespace mixchart

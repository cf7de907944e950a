// A drawing list as SVG: the raster's drawing at any scale. Each step is one element, at the
// raster's own pixels: lines and boxes at the integer pixel ends they are drawn between after
// clipping, with their dash pattern; each text run a black box over its cells and its text.
#pragma once

#include <string>

#include "console/DrawingList.h"

namespace mixchart {

std::string chartSvg(const DrawingList& drawing);

}  // namespace mixchart

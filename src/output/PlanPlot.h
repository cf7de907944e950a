// The margin plot of a plan: the margin against the fixed frequency P from P1 to P2, as a drawing
// list, so that the PNG (the 640x350 raster with the font) and the SVG are one picture.
#pragma once

#include "console/DrawingList.h"
#include "model/Mixer.h"
#include "model/Plan.h"

namespace mixchart {

DrawingList planPlot(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan);

}  // namespace mixchart

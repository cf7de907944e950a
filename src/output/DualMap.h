// The map of a dual-conversion plan: the plane of plans, stage 1's fixed frequency P across and
// stage 2's Q up, the zones filled and shaded by their largest margin, their edges, the best plan
// marked and labelled, the tuples that limit the largest zones named on their edges, numbered
// axes and a title naming both stages; as a drawing list, so that the PNG and the SVG are one
// picture.
#pragma once

#include "console/DrawingList.h"
#include "model/DualPlan.h"
#include "model/Mixer.h"

namespace mixchart {

DrawingList dualMap(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                    const DualPlan& plan);

}  // namespace mixchart

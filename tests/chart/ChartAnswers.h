// A chart for the tests, set as its dialogs would be answered: type 1 with the LO fixed at 100,
// orders 2 to `maxOrder`, the axis from 50 to 150 within +-`delta`, and two filters of centre 100
// and bandwidths 20 and 60.
#pragma once

#include "../model/MixerAnswers.h"
#include "chart/Chart.h"

namespace mixchart::testing {

inline ProgramState filteredChartState(float maxOrder, float delta, ProductSet products = ProductSet::difference) {
    ProgramState state = mixerState(1, FixedPort::lo, 100, 2, maxOrder, products);
    state.plotMinFreq = 50;
    state.plotMaxFreq = 150;
    state.plotCenterFreq = 100;
    state.deltaLimit = delta;
    computeOtherPortFrequencies(state);
    state.filterCount = 2;
    state.filterCenter = 100;
    state.filterBw1 = 20;
    state.filterBw2 = 60;
    state.filterOutline1 = filterOutlineOf(state, 20);
    state.filterOutline2 = filterOutlineOf(state, 60);
    return state;
}

}  // namespace mixchart::testing

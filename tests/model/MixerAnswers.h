// A mixer for the tests, described by the answers its dialogs would be given and set through the
// model's own effects of those answers, as the commands set them: the conversion type, the fixed
// frequency and the orders; and the product set, which the command line chooses.
#pragma once

#include "model/Mixer.h"
#include "state/ProgramState.h"

namespace mixchart::testing {

// The port held fixed, as answered at the fixed-frequency question.
enum class FixedPort { out = 1, lo = 2, in = 3 };

// `fixedChoice` as typed: 1, 2 or 3 fixes a port at `frequency`; any other answer fixes none and
// leaves the frequency unused.
inline ProgramState mixerState(float type, float fixedChoice, float frequency, float minOrder, float maxOrder,
                               ProductSet products = ProductSet::difference) {
    ProgramState state;
    chooseConversionType(state, type);
    chooseFixedFrequency(state, fixedChoice, frequency);
    chooseOrders(state, minOrder, maxOrder);
    state.allProducts = products == ProductSet::all;
    return state;
}

// E.g. mixerState(1, FixedPort::lo, 100, 2, 4): type 1, LO fixed at 100, orders 2 to 4.
inline ProgramState mixerState(float type, FixedPort fixed, float frequency, float minOrder, float maxOrder,
                               ProductSet products = ProductSet::difference) {
    return mixerState(type, static_cast<float>(fixed), frequency, minOrder, maxOrder, products);
}

inline MixerDescription mixerOf(float type, FixedPort fixed, float frequency, float minOrder, float maxOrder,
                                ProductSet products = ProductSet::difference) {
    return describeMixer(mixerState(type, fixed, frequency, minOrder, maxOrder, products));
}

}  // namespace mixchart::testing

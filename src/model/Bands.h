// The spur-free bands of a swept axis: where no product comes near the wanted frequency. Solved
// exactly, in rational arithmetic, from each product's spur frequency, which is linear in the
// swept frequency F and the fixed frequency P; never by stepping.
//
// A product counts at F when it is not the wanted product, its level is not below the floor,
// and one of these holds:
//   window:   its spur frequency Fx is above zero and |Fx - F| <= guard;
//   passband: Fx is above zero and low <= Fx <= high, a fixed filter on the spur's side;
//   birdie:   for a pair (0, M) on the input side, | |M*Flo| - |Fout| | <= guard, with Flo and
//             Fout those of the wanted plan at F.
// The bands are the closures of the maximal intervals of [A, B] where none counts, in ascending
// order; bands that touch are listed separately, and a band of zero width is not listed.
#pragma once

#include <optional>
#include <vector>

#include "model/Decibels.h"
#include "model/Exact.h"
#include "model/Mixer.h"

namespace mixchart {

struct Band {
    Rational from;
    Rational to;

    bool operator==(const Band&) const = default;
};

struct Passband {
    Rational low;
    Rational high;
};

// The numbers of an exact answer, each exactly as the options give it.
struct BandInputs {
    Rational fixed;  // the frequency the mixer's fixed case holds fixed
    Rational sweepMin;
    Rational sweepMax;
    Rational guard;
    std::optional<Passband> passband;
    Rational minOrder;  // the orders: a product's |N| + |M| lies from minOrder to maxOrder
    Rational maxOrder;
    std::optional<DecibelInputs> decibels = std::nullopt;  // margins in dB: a product counts where its
                                                           // level after the filter reaches the limit
};

// The mixer's type, case, product set, box and levels with the exact inputs.
std::vector<Band> spurFreeBands(const MixerDescription& mixer, const BandInputs& inputs);

}  // namespace mixchart

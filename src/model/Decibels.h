// Margins in dB: a product counts where its level after the filters is at or above a limit. Its
// level is the mixer's level for it (scaled by the drive) or, where the table gives none or there
// is no table, the level of an unlisted product; its rejection at the swept frequency F and its
// spur frequency Fx is 0 in the channel (|Fx - F| <= guard, where no filter tells it from the
// wanted signal), and outside it the sweep's filter relative to the wanted signal: a mask's
// R(Fx) - R(F), or the ideal passband (0 from L to H, infinite elsewhere), or infinite with
// neither. A birdie's is 0 where it lies in the output's channel. Its margin is
// limit - level + rejection (dB; above 0 is clear).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "model/Exact.h"
#include "model/Masks.h"
#include "model/Mixer.h"

namespace mixchart {

struct DecibelInputs {
    Rational limit;                           // dBc
    Rational unlisted = 0;                    // dBc: the level of a product that the table does not give
    std::vector<Mask> masks = {};             // none, one for every sweep, or one per sweep in their order
    std::vector<std::string> maskFiles = {};  // the masks' files as given, for the answers' context

    // The filter mask of the sweep (0-based), if any.
    const Mask* maskOf(std::size_t sweep) const {
        if (masks.empty()) return nullptr;
        return masks.size() == 1 ? &masks.front() : &masks[sweep];
    }
};

// A product's level in dBc as the margins take it: the table's (scaled by the drive) as its
// single-precision value is written, the shortest decimal that reads back to it, exactly; or the
// unlisted level.
Rational decibelLevelOf(const MixerDescription& mixer, const DecibelInputs& decibels, SpurProduct product);

}  // namespace mixchart

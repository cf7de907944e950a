/*
 * Turns a single-precision table level into an exact rational by way of its shortest decimal text.
 */
#include "model/Decibels.h"

#include <charconv>

#include "model/Levels.h"

namespace mixchart {

Rational decibelLevelOf(const MixerDescription& mixer, const DecibelInputs& decibels, SpurProduct product) {
    if (!mixer.levels) return decibels.unlisted;
    const std::optional<float> level = levelOf(*mixer.levels, product);
    if (!level) return decibels.unlisted;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, *level);
    // to_chars writes no terminating null, so the view's length comes from written.ptr.
    return *rationalOfDecimal(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

}  // namespace mixchart

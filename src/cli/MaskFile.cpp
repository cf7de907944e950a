/*
 * Reads filter masks from files and gathers them with the limit settings into one set of decibel
 * inputs. Each file is read whole under a size cap and parsed, and the first one that fails ends
 * the work with its message.
 */
#include "cli/MaskFile.h"

#include <cstddef>

#include "model/MessageText.h"
#include "platform/InputFile.h"

namespace mixchart {

namespace {

// A mask file is never larger than this: 100,000 Touchstone records with comments fit.
constexpr std::size_t maxMaskFileBytes = 16u << 20;

}  // namespace

bool loadMask(const std::string& file, FrequencyUnit unit, Mask& mask, std::string& error) {
    const std::string path = messageText(file);  // as the messages quote it
    std::string text;
    InputError failure;
    if (!readInputFile(file, maxMaskFileBytes, text, failure)) {
        error = path + ": " + failure.reason();
        return false;
    }
    // The file's name, not its content, decides whether the text is parsed as Touchstone.
    auto parsed = parseMask(text, isTouchstoneName(file), unit);
    if (const auto* bad = std::get_if<MaskError>(&parsed)) {
        error = path + ":" + std::to_string(bad->line) + ":" + std::to_string(bad->column) + ": " + bad->problem;
        return false;
    }
    mask = std::move(std::get<Mask>(parsed));
    return true;
}

bool loadDecibels(const DecibelOptions& options, DecibelInputs& decibels, std::string& error) {
    decibels = DecibelInputs{options.limit, options.unlisted, {}, options.masks};
    for (const std::string& file : options.masks) {
        // The new mask is filled in place, so masks keep the order of the options. After a failure
        // the last one is still empty, and the inputs must not be used.
        if (!loadMask(file, options.unit, decibels.masks.emplace_back(), error)) return false;
    }
    return true;
}

}  // namespace mixchart

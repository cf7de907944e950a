#include "cli/MaskFile.h"

#include <cstddef>

#include "model/MessageText.h"
#include "platform/InputFile.h"

namespace mixchart {

namespace {

// A mask file is never larger than this: 100,000 Touchstone records with comments fit.
constexpr std::size_t maxMaskFileBytes = 16u << 20;

}  // namespace

bool loadDecibels(const DecibelOptions& options, DecibelInputs& decibels, std::string& error) {
    decibels = DecibelInputs{options.limit, options.unlisted, {}, options.masks};
    for (const std::string& file : options.masks) {
        const std::string path = messageText(file);  // as the messages quote it
        std::string text;
        InputError failure;
        if (!readInputFile(file, maxMaskFileBytes, text, failure)) {
            error = path + ": " + failure.reason();
            return false;
        }
        auto parsed = parseMask(text, isTouchstoneName(file), options.unit);
        if (const auto* bad = std::get_if<MaskError>(&parsed)) {
            error = path + ":" + std::to_string(bad->line) + ":" + std::to_string(bad->column) + ": " + bad->problem;
            return false;
        }
        decibels.masks.push_back(std::move(std::get<Mask>(parsed)));
    }
    return true;
}

}  // namespace mixchart

/*
 * Turns checked options into the state and margins a command computes with, and its finished
 * drawing into a file. The loading steps print their own reason on `err` and signal failure by an
 * empty result or false, so a caller only has to return a status; the writing steps print and give
 * the status themselves. Nothing is kept between calls.
 */
#include "cli/Commands.h"

#include "cli/MaskFile.h"

#include "console/GraphicsScreen.h"
#include "console/ProgramTermination.h"
#include "console/Raster.h"
#include "console/TextScreen.h"
#include "model/MessageText.h"
#include "model/Mixer.h"
#include "output/FileWriter.h"
#include "output/PngWriter.h"
#include "output/SvgWriter.h"
#include "platform/PsfFont.h"
#include "platform/StandardOutput.h"

namespace mixchart {

std::optional<ProgramState> stateOfMixer(const MixerOptions& mixer, const std::optional<LevelOptions>& levels,
                                         std::FILE* err) {
    ProgramState state;
    chooseConversionType(state, mixer.type);
    chooseFixedFrequency(state, mixer.fixedChoice, mixer.fixedFreq);
    chooseOrders(state, mixer.minOrder, mixer.maxOrder);
    std::string error;
    if (chooseProducts(state, mixer.allProducts, mixer.box, levels, error)) return state;
    std::fprintf(err, "mixchart: %s\n", error.c_str());
    return std::nullopt;
}

bool decibelsOf(const std::optional<DecibelOptions>& options, std::optional<DecibelInputs>& decibels, std::FILE* err) {
    if (!options) return true;
    std::string error;
    // emplace engages `decibels` before the load has succeeded, so after a false return it may
    // hold a partly filled value: callers must go by the return value, not by whether `decibels`
    // is set.
    if (loadDecibels(*options, decibels.emplace(), error)) return true;
    std::fprintf(err, "mixchart: %s\n", error.c_str());
    return false;
}

int cannotWrite(std::FILE* err, const std::string& path, const std::string& reason) {
    std::fputs(cannotWriteMessage(path, reason).c_str(), err);
    return exitStatus::notWritten;
}

int writeDrawing(const std::string& path, const DrawingList& drawing, const std::optional<std::string>& fontPath,
                 std::FILE* err) {
    std::string reason;
    // SVG returns before the font is loaded, so an unreadable font path cannot fail an .svg
    // output. For a PNG the font comes first, and its failure leaves `path` untouched.
    if (isSvgPath(path)) {
        if (!writeFile(path, chartSvg(drawing), reason)) return cannotWrite(err, path, reason);
        return exitStatus::normal;
    }
    const FontResult font = loadChartFont(fontPath);
    if (!font.font) {
        // The font's message quotes its path: its own words are plain text, so it is escaped whole.
        std::fprintf(err, "mixchart: %s\n", messageText(font.error).c_str());
        return exitStatus::usage;
    }
    Raster raster;
    TextScreen text;
    GraphicsScreen graphics(raster);
    replayDrawing(drawing, graphics, raster, text, *font.font);
    if (!writePng(raster, path, reason)) return cannotWrite(err, path, reason);
    return exitStatus::normal;
}

}  // namespace mixchart

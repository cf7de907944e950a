#include "cli/Commands.h"

#include "console/ProgramTermination.h"
#include "model/Mixer.h"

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

int writeOut(std::FILE* out, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fflush(out) == 0 ? exitStatus::normal : exitStatus::notWritten;
}

int notWritten(std::FILE* err, const std::string& path, const std::string& reason) {
    std::fprintf(err, "mixchart: cannot write %s: %s\n", path.c_str(), reason.c_str());
    return exitStatus::notWritten;
}

}  // namespace mixchart

#include "cli/Commands.h"

#include "console/ProgramTermination.h"
#include "model/Mixer.h"

namespace mixchart {

ProgramState stateOfMixer(const MixerOptions& mixer) {
    ProgramState state;
    chooseConversionType(state, mixer.type);
    chooseFixedFrequency(state, mixer.fixedChoice, mixer.fixedFreq);
    state.minOrder = mixer.minOrder;
    state.maxOrder = mixer.maxOrder;
    state.allProducts = mixer.allProducts;
    return state;
}

bool levelsLoaded(const std::optional<LevelOptions>& levels, ProgramState& state, std::FILE* err) {
    std::string error;
    if (!levels || loadLevels(*levels, state, error)) return true;
    std::fprintf(err, "mixchart: %s\n", error.c_str());
    return false;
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

#include <string_view>

#include "app/MainLoop.h"

namespace mixchart {

namespace {

// The captions, relation and mode code of one fixed-frequency case.
struct FixedCase {
    std::string_view otherLabel;
    std::string_view formulaText;
    std::string_view fixedMode;
    std::string_view axisName;
    std::string_view axisSymbol;
};

constexpr FixedCase fixedOutput{"LO FREQ=", "N*Fx + M*Flo = Fout", "FXDOUT", "INPUT", "Fin"};
constexpr FixedCase fixedLoDownConverter{"OUT FREQ=", "N*Fx + M*Flo = Fout", "FXDLO1", "INPUT", "Fin"};
constexpr FixedCase fixedLoUpConverter{"IN FREQ=", "Fx = N*Fin + M*Flo", "FXDLO2", "OUTPUT", "Fout"};
constexpr FixedCase fixedInput{"LO FREQ=", "Fx = N*Fin + M*Flo", "FXDIN", "OUTPUT", "Fout"};

void apply(ProgramState& state, std::string_view fixedLabel, float frequency, const FixedCase& fixed) {
    state.fixedLabel = fixedLabel;
    state.fixedFreq = frequency;
    state.otherLabel = fixed.otherLabel;
    state.formulaText = fixed.formulaText;
    state.fixedMode = fixed.fixedMode;
    state.axisName = fixed.axisName;
    state.axisSymbol = fixed.axisSymbol;
}

void drawFixedFrequencyScreen(const ProgramState& state, Console& console) {
    console.clearScreen();
    console.print({.items = {std::string_view("               "), std::string_view(state.modeTitle)}});
    console.printLine();
    console.printLine("        PLEASE INDICATE BELOW WHICH OF THE INDICATED");
    console.printLine("        PARAMETERS IS A FIXED FREQUENCY");
    console.printLine();
    console.printLine("        TYPE IN YOUR CHOICE AND PRESS RETURN OR ENTER");
    console.printLine();
}

}  // namespace

void runFixedFrequencyEntry(ProgramState& state, Console& console) {
    do {
        drawFixedFrequencyScreen(state, console);
        state.fixedChoice = console.inputNumber("        1=FIXED OUTPUT 2=FIXED LO  3=FIXED INPUT ", QuestionMark::no);
    } while (state.fixedChoice > 3);

    if (state.fixedChoice == 1) {
        console.printLine();
        state.outFreq = console.inputNumber("        TYPE IN THE OUTPUT FREQ: ", QuestionMark::no);
        apply(state, "FIXED OUT=", state.outFreq, fixedOutput);
    } else if (state.fixedChoice == 2) {
        state.loFreq = console.inputNumber("TYPE IN THE LO FREQ ", QuestionMark::no);
        const bool downConverter = state.conversionType == 1 || state.conversionType == 2;
        apply(state, "FIXED LO=", state.loFreq, downConverter ? fixedLoDownConverter : fixedLoUpConverter);
    } else if (state.fixedChoice == 3) {
        state.inFreq = console.inputNumber("TYPE IN THE INPUT FREQ ", QuestionMark::no);
        apply(state, "FIXED IN=", state.inFreq, fixedInput);
    }
    // Any other answer (0, negative, a fraction) asks nothing and changes nothing.
}

}  // namespace mixchart

#include <string_view>

#include "app/MainLoop.h"
#include "model/Mixer.h"

namespace mixchart {

namespace {

// The captions and the relation of one fixed-frequency case.
struct FixedCaseTexts {
    std::string_view otherLabel;
    std::string_view formulaText;
    std::string_view axisName;
    std::string_view axisSymbol;
};

FixedCaseTexts textsOf(FixedCase fixedCase) {
    switch (fixedCase) {
    case FixedCase::fixedOutput: return {"LO FREQ=", "N*Fx + M*Flo = Fout", "INPUT", "Fin"};
    case FixedCase::fixedLoDown: return {"OUT FREQ=", "N*Fx + M*Flo = Fout", "INPUT", "Fin"};
    case FixedCase::fixedLoUp: return {"IN FREQ=", "Fx = N*Fin + M*Flo", "OUTPUT", "Fout"};
    case FixedCase::fixedInput: return {"LO FREQ=", "Fx = N*Fin + M*Flo", "OUTPUT", "Fout"};
    case FixedCase::none: break;
    }
    return {};
}

void apply(ProgramState& state, std::string_view fixedLabel, float frequency) {
    const FixedCase fixedCase = fixedCaseOf(state.fixedChoice, state.conversionType);
    const FixedCaseTexts texts = textsOf(fixedCase);
    state.fixedLabel = fixedLabel;
    state.fixedFreq = frequency;
    state.otherLabel = texts.otherLabel;
    state.formulaText = texts.formulaText;
    state.fixedMode = fixedModeCode(fixedCase);
    state.axisName = texts.axisName;
    state.axisSymbol = texts.axisSymbol;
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
        apply(state, "FIXED OUT=", state.outFreq);
    } else if (state.fixedChoice == 2) {
        state.loFreq = console.inputNumber("TYPE IN THE LO FREQ ", QuestionMark::no);
        apply(state, "FIXED LO=", state.loFreq);  // the case follows the conversion type
    } else if (state.fixedChoice == 3) {
        state.inFreq = console.inputNumber("TYPE IN THE INPUT FREQ ", QuestionMark::no);
        apply(state, "FIXED IN=", state.inFreq);
    }
    // Any other answer (0, negative, a fraction) asks nothing and changes nothing.
}

}  // namespace mixchart

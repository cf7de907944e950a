/*
 * Runs the dialog for the spurs near one operating frequency and prints the heading of their
 * report. runAnalysis asks the questions, stores the answers in the program state through
 * chooseAnalysis, prints the heading, and leaves the rows and the re-run question to
 * printSpurTable. The state carries the data between these steps, so the answers must be stored
 * before anything is printed, and menuChoice is read only after printSpurTable has set it.
 */
#include "analysis/Analysis.h"

#include <string_view>

#include "model/Mixer.h"

namespace mixchart {

namespace {

float askAnalysisFrequency(const ProgramState& state, Console& console) {
    console.clearScreen();
    console.printLine(">>>>>>>> SPUR DATA FOR ONE FREQUENCY <<<<<<<<<<<<");
    console.printLine();
    console.print({.items = {std::string_view("PLEASE ENTER THE "), std::string_view(state.axisName),
                             std::string_view(" FREQUENCY AT WHICH TO CALCULATE")}});
    console.printLine(" THE SPURIOUS RESPONSES.");
    return console.inputNumber("FREQ= ", QuestionMark::yes);
}

// Both answers as typed; neither is range-checked before it reaches the state.
struct DeltaAndDestination {
    float deltaLimit;
    float outputChoice;
};

DeltaAndDestination askDeltaAndDestination(Console& console) {
    console.clearScreen();
    console.printLine("NOW PLEASE SPECIFIY THE MAXIMUM FREQUENCY DIFFERENCE BETWEEN");
    console.printLine(" THE SPUR FREQUENCY AND THE OPERATING FREQUENCY. THIS DELTA");
    console.printLine(" WILL BE THE PLUS AND MINUS LIMITS OF THE DELTA FX OVER WHICH");
    console.printLine(" SPURIOUS PRODUCTS WILL BE PRINTED.");
    // Kept in a local so that the blank line comes between the two questions.
    const float deltaLimit = console.inputNumber("MAXIMUM DELTA FX IN MHZ=?", QuestionMark::yes);
    console.printLine();
    return {deltaLimit, console.inputNumber("TYPE 1 TO PRINT TO SCREEN, 2 TO PRINT TO PRINTER ", QuestionMark::no)};
}

}  // namespace

void printReportHeading(const ProgramState& state, Console& console, Destination destination, LevelColumn levels) {
    const auto line = [&](std::initializer_list<PrintItem> items, std::string_view mask = {}) {
        console.print({.items = items, .destination = destination, .mask = mask});
    };
    // The mask shapes the number, not the text around it: 45.5 comes out as " 45.50".
    line({std::string_view("    SPURIOUS DATA AT AN "), std::string_view(state.axisName), std::string_view(" FREQ OF "),
          state.analysisFreq},
         "###.##");
    const FixedCase fixedCase = fixedCaseOf(state.fixedChoice, state.conversionType);
    // A null result means there is no fixed-frequency line to print, and the heading simply goes
    // on without it.
    if (const FixedCaseTraits* traits = traitsOf(fixedCase)) {
        line({traits->reportLabel, fixedFrequencyField(state, fixedCase)});
    }
    if (const ConversionType* type = conversionTypeOf(state.conversionType)) line({type->reportLine});
    line({std::string_view("     SPUR: MIN= "), state.minOrder, std::string_view(" MAX= "), state.maxOrder}, "##");
    line({std::string_view("     TYPE OF CALCULATION: "), std::string_view(state.formulaText)});
    line({std::string_view()});
    // With the level column the two header lines go on to LEVEL in column 49 and dBc in column 51.
    const auto padding = [&](std::size_t used, std::size_t column) {
        // The test also protects the unsigned subtraction, which would wrap to a huge length for a
        // long axis name. With 43 characters used and column 49 wanted, 5 spaces follow and the
        // next text starts in column 49.
        return levels == LevelColumn::yes && used < column - 1 ? std::string(column - 1 - used, ' ') : std::string();
    };
    const std::string_view header7 = "      N       M       DELTAFx    ";
    // The 5 is the length of " FREQ", and the 16 below that of "      @DELTAFx=0"; they must
    // change with those texts or the level headings shift.
    const std::string pad7 = padding(header7.size() + state.axisName.size() + 5, 49);
    const std::string_view header8 = "                      @";
    const std::string pad8 = padding(header8.size() + state.axisSymbol.size() + 16, 51);
    const std::string_view level = levels == LevelColumn::yes ? "LEVEL" : "";
    const std::string_view dBc = levels == LevelColumn::yes ? "dBc" : "";
    line({header7, std::string_view(state.axisName), std::string_view(" FREQ"), std::string_view(pad7), level});
    line({header8, std::string_view(state.axisSymbol), std::string_view("      @DELTAFx=0"), std::string_view(pad8),
          dBc});
    line({std::string_view()});
}

void chooseAnalysis(ProgramState& state, float analysisFreq, float deltaLimit, float outputChoice) {
    state.analysisFreq = analysisFreq;
    state.deltaLimit = deltaLimit;
    state.outputChoice = outputChoice;
}

AnalysisOutcome runAnalysis(ProgramState& state, Console& console) {
    for (;;) {
        const float analysisFreq = askAnalysisFrequency(state, console);
        const DeltaAndDestination answers = askDeltaAndDestination(console);
        chooseAnalysis(state, analysisFreq, answers.deltaLimit, answers.outputChoice);

        // The printer for the answer 2 only; the screen report starts on a cleared screen.
        const Destination destination =
            state.outputChoice == printerChoice ? Destination::printer : Destination::screen;
        if (destination == Destination::screen) console.clearScreen();
        // The heading and printSpurTable each get the level column from levelColumnOf on the same
        // state, which keeps LEVEL dBc in step with the rows.
        printReportHeading(state, console, destination, levelColumnOf(state));
        printSpurTable(state, console, destination);

        // Another round asks every question again. An answer other than 1, 2 or 3, such as 4,
        // falls through to the print/plot menu.
        if (state.menuChoice == 1) continue;
        if (state.menuChoice == 2) return AnalysisOutcome::startChart;
        if (state.menuChoice == 3) return AnalysisOutcome::backToConversionMenu;
        return AnalysisOutcome::backToPrintPlotMenu;
    }
}

}  // namespace mixchart

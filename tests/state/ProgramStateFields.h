// Every field of the program state as "name=value", so that two states compare field by field
// and a difference names the field. A field added to ProgramState belongs here too.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "state/ProgramState.h"

namespace mixchart::testing {

namespace fieldText {

// Nine significant digits tell every single apart; -0 keeps its sign.
inline std::string of(float value) {
    // The longest text "%.9g" can give for a single is about 15 characters, as in -1.17549435e-38,
    // so 32 leaves room. A NaN becomes text too, so two states that both hold one compare equal
    // here, though the floats themselves would not.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}
// A const char* would land here and print as "true", because pointer to bool outranks the
// conversion to std::string; pass text as std::string.
inline std::string of(bool value) { return value ? "true" : "false"; }
inline std::string of(int value) { return std::to_string(value); }
// The quotes make an empty string visible as "" in a difference.
inline std::string of(const std::string& value) { return '"' + value + '"'; }
// No number prints as "none", so an unset value differs from 0.
inline std::string of(const std::optional<float>& value) { return value ? of(*value) : "none"; }
inline std::string of(const FilterOutline& o) {
    return of(o.leftX) + "," + of(o.rightX) + "," + of(o.topY) + "," + of(o.bottomY);
}
// Brackets close each row and a semicolon ends each cell, so the shape counts as well as the
// values: no rows give an empty text, one empty row gives "[]".
inline std::string of(const std::vector<std::vector<std::optional<float>>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        text += '[';
        for (const auto& cell : row) text += of(cell) + ";";
        text += ']';
    }
    return text;
}

}  // namespace fieldText

// The order is fixed, so the same index names the same field in the lists of two states.
inline std::vector<std::string> stateFields(const ProgramState& s) {
    std::vector<std::string> fields;
    // The field's type picks the overload of fieldText::of at compile time; a field of a new type
    // needs its overload declared above this function.
    const auto add = [&](const char* name, const auto& value) {
        // The parentheses make "=" join a std::string first; name + "=" alone would add two
        // pointers and not compile.
        fields.push_back(name + ("=" + fieldText::of(value)));
    };
    add("conversionType", s.conversionType);
    add("inSign", s.inSign);
    add("loSign", s.loSign);
    add("modeTitle", s.modeTitle);
    add("fixedChoice", s.fixedChoice);
    add("outFreq", s.outFreq);
    add("loFreq", s.loFreq);
    add("inFreq", s.inFreq);
    add("fixedFreq", s.fixedFreq);
    add("fixedLabel", s.fixedLabel);
    add("otherLabel", s.otherLabel);
    add("formulaText", s.formulaText);
    add("fixedMode", s.fixedMode);
    add("axisName", s.axisName);
    add("axisSymbol", s.axisSymbol);
    add("minOrder", s.minOrder);
    add("maxOrder", s.maxOrder);
    add("menuChoice", s.menuChoice);
    add("analysisFreq", s.analysisFreq);
    add("deltaLimit", s.deltaLimit);
    add("outputChoice", s.outputChoice);
    add("plotMinFreq", s.plotMinFreq);
    add("plotMaxFreq", s.plotMaxFreq);
    add("plotCenterFreq", s.plotCenterFreq);
    add("otherFreqAtMin", s.otherFreqAtMin);
    add("otherFreqAtMax", s.otherFreqAtMax);
    add("otherFreqMean", s.otherFreqMean);
    add("filterCount", s.filterCount);
    add("filterCenter", s.filterCenter);
    add("filterBw1", s.filterBw1);
    add("filterBw2", s.filterBw2);
    add("filterOutline1", s.filterOutline1);
    add("filterOutline2", s.filterOutline2);
    add("plotMenuChoice", s.plotMenuChoice);
    add("allProducts", s.allProducts);
    add("hasBox", s.hasBox);
    add("boxN", s.boxN);
    add("boxM", s.boxM);
    add("hasLevels", s.hasLevels);
    add("levelCells", s.levelCells);
    add("levelsAt", s.levelsAt);
    add("inputLevel", s.inputLevel);
    add("levelFloor", s.levelFloor);
    add("levelFile", s.levelFile);
    return fields;
}

// A state that an earlier pass through every screen has left, each number a different one, so
// that a field written where it should not be shows.
inline ProgramState earlierPassState() {
    // A field not assigned below keeps its default, and a stray write of that default would then
    // go unnoticed.
    ProgramState s;
    s.conversionType = 9;
    s.inSign = 0.5f;
    s.loSign = -0.25f;
    s.modeTitle = "EARLIER TITLE";
    s.fixedChoice = 8;
    s.outFreq = 11;
    s.loFreq = 22;
    s.inFreq = 33;
    s.fixedFreq = 44;
    s.fixedLabel = "EARLIER FIXED=";
    s.otherLabel = "EARLIER OTHER=";
    s.formulaText = "earlier formula";
    s.fixedMode = "EARLIER";
    s.axisName = "EARLIER AXIS";
    s.axisSymbol = "Fe";
    s.minOrder = 3;
    s.maxOrder = 7;
    s.menuChoice = 2;
    s.analysisFreq = 123;
    s.deltaLimit = 45;
    s.outputChoice = 1;
    s.plotMinFreq = 10;
    s.plotMaxFreq = 90;
    s.plotCenterFreq = 50;
    s.otherFreqAtMin = 1;
    s.otherFreqAtMax = 2;
    s.otherFreqMean = 1.5f;
    s.filterCount = 2;
    s.filterCenter = 55;
    s.filterBw1 = 5;
    s.filterBw2 = 15;
    s.filterOutline1 = {1, 2, 3, 4};
    s.filterOutline2 = {5, 6, 7, 8};
    s.plotMenuChoice = 3;
    // A flag set to true reveals only a stray write of false; the same holds for hasBox and
    // hasLevels.
    s.allProducts = true;
    s.hasBox = true;
    s.boxN = 7;
    s.boxM = 9;
    s.hasLevels = true;
    // One unset and one set cell cover both forms, printed as levelCells=[none;-20;].
    s.levelCells = {{std::nullopt, -20.0f}};
    s.levelsAt = -7;
    s.inputLevel = -3;
    s.levelFloor = -90;
    s.levelFile = "levels.csv";
    return s;
}

}  // namespace mixchart::testing

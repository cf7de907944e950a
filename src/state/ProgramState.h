// Every value the program keeps between screens. It starts all zero and empty and is never
// reset: a field keeps its value until a screen overwrites it. What a screen computes from these
// (the table's rows, the chart's lines and labels) lives only while that screen runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mixchart {

// A filter's pass-band outline in chart coordinates: x of the lower and upper band edge, y of
// +bandwidth and -bandwidth.
struct FilterOutline {
    float leftX = 0;
    float rightX = 0;
    float topY = 0;
    float bottomY = 0;
};

struct ProgramState {
    // Conversion-type menu.
    float conversionType = 0;  // as typed
    float inSign = 0;          // Fout = inSign * Fin + loSign * Flo
    float loSign = 0;
    std::string modeTitle;

    // Fixed-frequency dialog.
    float fixedChoice = 0;  // 1 output fixed, 2 LO fixed, 3 input fixed; as typed
    float outFreq = 0;
    float loFreq = 0;
    float inFreq = 0;
    float fixedFreq = 0;  // copy of the frequency typed last
    std::string fixedLabel;
    std::string otherLabel;
    std::string formulaText;
    std::string fixedMode;   // "FXDOUT", "FXDLO1", "FXDLO2" or "FXDIN"
    std::string axisName;    // "INPUT" or "OUTPUT"
    std::string axisSymbol;  // "Fin" or "Fout"

    // Spur-order dialog and print/plot data menu.
    float minOrder = 0;
    float maxOrder = 0;
    float menuChoice = 0;  // also the answer at the analysis' re-run menu

    // Single-frequency analysis.
    float analysisFreq = 0;
    float deltaLimit = 0;  // shared with the chart: half height of its Y axis
    float outputChoice = 0;

    // Chart setup.
    float plotMinFreq = 0;
    float plotMaxFreq = 0;
    float plotCenterFreq = 0;
    float otherFreqAtMin = 0;  // the other port's frequency at the ends of the X axis
    float otherFreqAtMax = 0;
    float otherFreqMean = 0;
    float filterCount = 0;  // as typed; only 1 and 2 draw outlines
    float filterCenter = 0;
    float filterBw1 = 0;
    float filterBw2 = 0;
    FilterOutline filterOutline1;
    FilterOutline filterOutline2;

    float plotMenuChoice = 0;

    // Set by the command line, not by a screen: every product (N, M), not only the designed ones;
    // a box of orders, |N| <= boxN and |M| <= boxM; and the mixer's spur levels in dBc by |N| and |M| (nothing where
    // unspecified), the drive they were measured at and the drive in use, and the floor below which products are left
    // out.
    bool allProducts = false;
    bool hasBox = false;
    int boxN = 0;
    int boxM = 0;
    bool hasLevels = false;
    std::vector<std::vector<std::optional<float>>> levelCells;
    std::optional<float> levelsAt;
    std::optional<float> inputLevel;
    std::optional<float> levelFloor;
    std::string levelFile;  // the level file as it was given
};

}  // namespace mixchart

// The spur products of a range of orders, and the table rows they give.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../console/ScriptedDevice.h"
#include "analysis/Analysis.h"
#include "analysis/SpurPairs.h"

namespace mixchart {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

Pairs pairsOf(float minOrder, float maxOrder) {
    Pairs pairs;
    forEachSpurPair(minOrder, maxOrder, [&](std::int16_t n, std::int16_t m) { pairs.emplace_back(n, m); });
    return pairs;
}

TEST(SpurPairs, OrderAndCount) {
    EXPECT_EQ(pairsOf(2, 4),
              (Pairs{{-3, 1}, {-2, 1}, {-2, 2}, {-1, 1}, {-1, 2}, {-1, 3}, {1, -3}, {1, -2}, {1, -1}, {2, -2}, {2, -1}, {3, -1}}));
    EXPECT_EQ(pairsOf(2, 20).size(), 380u);
    EXPECT_EQ(pairsOf(2, 3).size(), 6u);
    EXPECT_EQ(pairsOf(19, 20).size(), 2u * (18 + 19));
}

TEST(SpurPairs, FractionalOrdersLoseNoPair) {
    // Orders 2.5 to 7.5 are the whole orders 3 to 7, though the loop limits round 6.5 to 6.
    Pairs expected;
    for (const auto& pair : pairsOf(2, 20)) {
        const int order = std::abs(pair.first) + std::abs(pair.second);
        if (order >= 3 && order <= 7) expected.push_back(pair);
    }
    EXPECT_EQ(pairsOf(2.5f, 7.5f), expected);
    EXPECT_EQ(pairsOf(3, 7), expected);
}

class SpurTableTest : public ::testing::Test {
protected:
    SpurTableTest() {
        state.conversionType = 1;
        state.inSign = 1;
        state.loSign = -1;
        state.minOrder = 2;
        state.maxOrder = 4;
        state.analysisFreq = 130;
        state.deltaLimit = 50;
        state.outputChoice = 1;
    }

    std::vector<std::string> rows() {
        device.type("3\n");
        printSpurTable(state, console, Destination::screen);
        std::vector<std::string> result;
        for (int r = 1; r <= 24; ++r) result.push_back(console.screen().rowText(r));
        while (!result.empty() && result.back().empty()) result.pop_back();
        return result;
    }

    testing::ScriptedDevice device;
    Console console{device, "/nonexistent/printer"};
    ProgramState state;
};

const std::vector<std::string> notes = {
    "",
    " If DELTAFx in 3rd column is 0, spurious is at Fin or Fout freq.",
    " If Fin or Fout=0 @ DELTAFx=0, spurious is at a fixed delta Fx",
    "1=RE-RUN WITH NEW DATA, 2=PLOT MENU, 3=MAIN MENU? 3",
};

std::vector<std::string> withNotes(std::vector<std::string> lines) {
    lines.insert(lines.end(), notes.begin(), notes.end());
    return lines;
}

TEST_F(SpurTableTest, FixedLoDownConverter) {
    state.fixedChoice = 2;
    state.loFreq = 100;
    EXPECT_EQ(rows(), withNotes({
                          "     -2       2       -45.000     +100.000",
                          "     -1       2       +40.000     +150.000",
                          "      1      -1        +0.000       +0.000",
                          "      2      -2       -15.000     +100.000",
                      }));
    EXPECT_EQ(state.menuChoice, 3.0f);
}

TEST_F(SpurTableTest, FixedInputLeavesOutProductsAtOrBelowZero) {
    state.fixedChoice = 3;
    state.inFreq = 100;
    state.analysisFreq = 20;
    EXPECT_EQ(rows(), withNotes({
                          "     -1       2       +40.000      +33.333",
                          "      1      -1        +0.000       +0.000",
                          "      2      -2       +20.000       +0.000",
                      }));
}

TEST_F(SpurTableTest, FixedOutput) {
    // Output 30 fixed, input 130: the LO is 100, the same point as the fixed-LO example, but the
    // crossing is where the offset vanishes as the LO follows the input.
    state.fixedChoice = 1;
    state.outFreq = 30;
    EXPECT_EQ(rows(), withNotes({
                          "     -2       2       -45.000       +0.000",
                          "     -1       2       +40.000      +90.000",
                          "      1      -1        +0.000       +0.000",
                          "      2      -2       -15.000       +0.000",
                      }));
}

TEST_F(SpurTableTest, FixedLoUpConverterTakesOnlyOppositeSignsAndPositiveProducts) {
    // Type 4 (Fout = Fin + Flo), LO 100, output 130, so the input is 30 and Fx = N*30 + M*100.
    // Of the six products of orders 2 and 3 only those with Fx above zero are listed.
    state.conversionType = 4;
    state.inSign = 1;
    state.loSign = 1;
    state.fixedChoice = 2;
    state.loFreq = 100;
    state.maxOrder = 3;
    state.deltaLimit = 1000;
    EXPECT_EQ(rows(), withNotes({
                          "     -2       1       -90.000     +100.000",
                          "     -1       1       -60.000     +100.000",
                          "     -1       2       +40.000     +150.000",
                      }));
}

TEST_F(SpurTableTest, WindowEdgesAndTwoDigitOrders) {
    state.fixedChoice = 2;
    state.loFreq = 100;
    state.deltaLimit = 0;  // only exact zeros
    EXPECT_EQ(rows(), withNotes({"      1      -1        +0.000       +0.000"}));

    console.clearScreen();
    state.deltaLimit = -1;  // nothing
    EXPECT_EQ(rows(), withNotes({}));

    // At an input equal to the LO every (N, -N) product has offset 0; of orders 19 and 20 only
    // those of order 20 lie within 1. A two-digit item moves the rest of its row right.
    console.clearScreen();
    state.minOrder = 19;
    state.maxOrder = 20;
    state.deltaLimit = 1;
    state.analysisFreq = 100;
    const std::string gap = "     ";
    EXPECT_EQ(rows(), withNotes({
                          gap + "-10 " + gap + " 10 " + gap + "  +0.000" + gap + "+100.000",
                          gap + " 10 " + gap + "-10 " + gap + "  +0.000" + gap + "+100.000",
                      }));
}

TEST_F(SpurTableTest, NoFixedCaseListsNoRows) {
    state.fixedChoice = 2.5f;
    EXPECT_EQ(rows(), withNotes({}));
}

}  // namespace
}  // namespace mixchart

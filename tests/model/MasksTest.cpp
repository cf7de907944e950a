// Filter masks read from CSV and Touchstone files: the points exactly as written (frequencies in
// the program's unit, attenuation -S21 in dB), one filter written as DB, MA and RI alike, every
// unit, the version 2.0 keywords, and the errors with their line and column.
#include "model/Masks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

namespace mixchart {
namespace {

Rational exact(const char* text) { return *rationalOfDecimal(text); }

Mask maskOf(std::string_view text, bool touchstone, FrequencyUnit unit = FrequencyUnit::mhz) {
    const auto parsed = parseMask(text, touchstone, unit);
    if (const auto* error = std::get_if<MaskError>(&parsed)) {
        ADD_FAILURE() << error->line << ":" << error->column << ": " << error->problem;
        return {};
    }
    return std::get<Mask>(parsed);
}

TEST(Masks, CsvPointsAsWritten) {
    const Mask mask = maskOf(
        "\xEF\xBB\xBF# a preselector\r\nfreq;attenuation_db\r\n\r\n87.5;40\r\n  # mid\r\n"
        "88 ; 3.25\r\n108;-0.5\r\n",
        false);
    EXPECT_EQ(mask.points, (std::vector<MaskPoint>{{exact("87.5"), 40}, {88, exact("3.25")}, {108, exact("-0.5")}}));
    // A tab between the cells when the header has one.
    EXPECT_EQ(maskOf("freq\tattenuation_db\n1\t2\n3\t4\n", false).points, (std::vector<MaskPoint>{{1, 2}, {3, 4}}));
}

TEST(Masks, OneFilterInEachTouchstoneFormatAndUnit) {
    // S21 at 1 GHz: -20 dB, that is a magnitude of 0.1, or re 0.06 and im 0.08.
    const std::string db = "! a filter\n# GHZ S DB R 50\n1 -30 0 -20 0 -20 0 -30 0\n2 -30 0 -6 0 -6 0 -30 0\n";
    const Mask fromDb = maskOf(db, true);
    EXPECT_EQ(fromDb.points, (std::vector<MaskPoint>{{1000, 20}, {2000, 6}}));
    const Mask fromMa = maskOf("# ghz s ma\n1 0.5 0 0.1 30 0.1 30 0.5 0\n2 0.5 0 1 0 1 0 0.5 0\n", true);
    ASSERT_EQ(fromMa.points.size(), 2u);
    EXPECT_EQ(fromMa.points[0].frequency, 1000);
    EXPECT_EQ(fromMa.points[0].attenuation, Rational(-20 * std::log10(0.1)));
    EXPECT_EQ(fromMa.points[1].attenuation, 0);
    const Mask fromRi = maskOf("# GHz S RI\n1 0 0\n 0.06 0.08 0 0 0 0\n2 0 0 1 0 0 0 0 0\n", true);
    ASSERT_EQ(fromRi.points.size(), 2u);  // a record goes on over two lines
    EXPECT_EQ(fromRi.points[0].attenuation, Rational(-10 * std::log10(0.06 * 0.06 + 0.08 * 0.08)));
    EXPECT_EQ(fromRi.points[1].attenuation, 0);
    // Where they agree exactly: a magnitude of 1 is 0 dB in all three.
    EXPECT_EQ(fromMa.points[1], fromRi.points[1]);
    // Every unit, converted exactly: 1.5 of the file's unit in the program's.
    const struct {
        const char* file;
        FrequencyUnit program;
        const char* frequency;
    } units[] = {{"HZ", FrequencyUnit::mhz, "0.0000015"},  {"KHZ", FrequencyUnit::mhz, "0.0015"},
                 {"MHZ", FrequencyUnit::mhz, "1.5"},       {"GHZ", FrequencyUnit::mhz, "1500"},
                 {"GHZ", FrequencyUnit::hz, "1500000000"}, {"MHZ", FrequencyUnit::ghz, "0.0015"}};
    for (const auto& [file, program, frequency] : units) {
        SCOPED_TRACE(file);
        const std::string text = std::string("# ") + file + " S DB\n1.5 0 0 -1 0 -1 0 0 0\n3 0 0 -2 0 -2 0 0 0\n";
        EXPECT_EQ(maskOf(text, true, program).points.front().frequency, exact(frequency));
    }
    // Version 2.0: the keywords read, S21 taken from its place in the data order.
    const Mask v2 = maskOf(
        "[Version] 2.0\n# MHz S DB R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
        "[Number of Frequencies] 2\n[Network Data]\n100 0 0 -99 0 -3 0 0 0\n200 0 0 -99 0 -4 0 0 0\n"
        "[End]\n",
        true);
    EXPECT_EQ(v2.points, (std::vector<MaskPoint>{{100, 3}, {200, 4}}));
    EXPECT_TRUE(isTouchstoneName("filter.S2P") && isTouchstoneName("a.s2p") && !isTouchstoneName("a.csv"));
    EXPECT_EQ(frequencyUnitOf("kHz"), FrequencyUnit::khz);
    EXPECT_FALSE(frequencyUnitOf("THz"));
}

// Magnitudes beyond a double's range, which a file may write, still have their finite
// attenuation: 10^335 is -6700 dB in MA, and re = 10^-330 is 6600 dB in RI.
TEST(Masks, MagnitudesBeyondADoubleHaveAFiniteAttenuation) {
    const Mask ma = maskOf("# MHZ S MA\n100 0 0 1e335 0 0 0 0 0\n200 0 0 1e-330 0 0 0 0 0\n", true);
    ASSERT_EQ(ma.points.size(), 2u);
    EXPECT_EQ(ma.points[0].attenuation, -6700);
    EXPECT_EQ(ma.points[1].attenuation, 6600);
    const Mask ri = maskOf("# MHZ S RI\n100 0 0 1e-330 0 0 0 0 0\n200 0 0 3e200 4e200 0 0 0 0\n", true);
    ASSERT_EQ(ri.points.size(), 2u);
    EXPECT_EQ(ri.points[0].attenuation, 6600);
    EXPECT_NEAR(ri.points[1].attenuation.get_d(), -10 * (400 + 2 * std::log10(5.0)), 1e-9);
}

TEST(Masks, ErrorsSayTheLineAndColumn) {
    const struct {
        const char* text;
        bool touchstone;
        int line, column;
        const char* problem;
    } cases[] = {
        {"freq,att\n1,2\n", false, 1, 1, "the header must be freq,attenuation_db"},
        {"# only a comment\n", false, 1, 1, "the header freq,attenuation_db is missing"},
        {"", false, 1, 1, "the header freq,attenuation_db is missing"},
        {"", true, 1, 1, "a mask needs at least two points"},
        {"freq,attenuation_db\n1,2\n", false, 2, 1, "a mask needs at least two points"},
        {"freq,attenuation_db\n1,2\n2,x\n", false, 3, 3, "'x' is not a decimal number"},
        {"freq,attenuation_db\n1,2,3\n2,4\n", false, 2, 5, "a point is a frequency and an attenuation"},
        {"freq,attenuation_db\n2,1\n2,1\n", false, 3, 1, "frequencies must ascend, and 2 is not above 2"},
        {"# GHZ S XX\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n", true, 1, 9, "unknown option 'XX'"},
        {"# GHZ Y MA\n", true, 1, 7, "only S parameters are read, not 'Y'"},
        {"[Version] 3.0\n", true, 1, 11, "only [Version] 2.0 is read"},
        {"[Number of Ports] 4\n", true, 1, 19, "a mask is a two-port: [Number of Ports] 2"},
        {"[Matrix Format] Full\n", true, 1, 1, "unknown keyword '[Matrix Format]'"},
        {"# GHZ S MA\n1 0 0 0 0 0 0 0 0\n", true, 2, 7, "|S21| is 0: an infinite attenuation"},
        {"# GHZ S DB\n1 0 0 0 0 0 0 0 0\n2 0 0 0\n", true, 3, 7,
         "a record needs a frequency and four S-parameter pairs"},
        {"# GHZ S DB\n1 0 0 0 0 0 0 0 0\n2 0 0 0 x 0 0 0 0\n", true, 3, 9, "'x' is not a decimal number"},
        {"# GHZ S DB\n2 0 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0\n", true, 3, 1,
         "frequencies must ascend, and 1000 is not above 2000"},
        {"[Number of Frequencies] 3\n# GHZ S DB\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n", true, 4, 1,
         "[Number of Frequencies] says 3, and 2 are given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseMask(c.text, c.touchstone, FrequencyUnit::mhz);
        ASSERT_TRUE(std::holds_alternative<MaskError>(parsed));
        const MaskError& error = std::get<MaskError>(parsed);
        EXPECT_EQ(error.problem, c.problem);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
    }
}

}  // namespace
}  // namespace mixchart

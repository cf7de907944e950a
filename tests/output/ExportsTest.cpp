// The exports' numbers, and the table and the chart as CSV and JSON.
#include "output/Exports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "../model/MixerAnswers.h"
#include "output/ExportNumber.h"

namespace mixchart {
namespace {

using testing::FixedPort;
using testing::mixerOf;

// appendNumber adds to the end of the string it is given, so each call starts from an empty one
// and the result holds this number alone.
std::string numberText(float value) {
    std::string out;
    appendNumber(out, value);
    return out;
}

TEST(ExportNumber, ShortestFormThatReadsBack) {
    const float infinity = std::numeric_limits<float>::infinity();
    // The floats must be formatted as floats: widened to double first, 0.1f would come out as
    // 0.10000000149011612. Minus zero loses its sign, and an infinity is written as the largest
    // finite float, 3.4028235e+38, since JSON has no number for it. 1e-45f rounds to the smallest
    // subnormal, for which one digit is enough to read back.
    const std::pair<float, const char*> cases[] = {
        {130, "130"},
        {-86.666664f, "-86.666664"},
        {0.1f, "0.1"},
        {-0.0f, "0"},
        {3.4028235e38f, "3.4028235e+38"},
        {infinity, "3.4028235e+38"},
        {-infinity, "-3.4028235e+38"},
        {1e-45f, "1e-45"},
        {2.5f, "2.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
    std::string out;
    appendNumber(out, 0.1);
    EXPECT_EQ(out, "0.1");
}

// Type 1, LO 100 fixed, orders 2 to 4, at 130 within 50: the worked example's four rows.
class WorkedExample : public ::testing::Test {
protected:
    MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 4);
    // Built from mixer, so it must stay declared after it: members are initialised in the order of
    // their declaration. At 130 the output is 130 - 100 = 30. The product (-2, 2) also gives 30 at
    // 85, since -2 * 85 + 2 * 100 = 30, so its offset is 85 - 130 = -45. Its crossing is where
    // that offset is zero: at 100 both it and the wanted product give 0.
    std::vector<SpurTableRow> rows = spurTableRows(mixer, 130, 50);
};

TEST_F(WorkedExample, TableAsCsv) {
    // The rows come in ascending n, as spurTableRows returned them, and spur_freq is 130 plus the
    // offset in each: 130 + 40 = 170 for (-1, 2).
    EXPECT_EQ(tableCsv(mixer, rows),
              "n,m,offset,crossing,spur_freq,kind\n"
              "-2,2,-45,100,85,other\n"
              "-1,2,40,150,170,other\n"
              "1,-1,0,0,130,wanted\n"
              "2,-2,-15,100,115,half_if\n");
}

TEST_F(WorkedExample, TableAsJson) {
    const std::string json = tableJson(mixer, 130, 50, rows);
    // The closing newline is an ordinary literal of its own, because inside a raw string \n would
    // stand for a backslash and an n.
    EXPECT_EQ(json, R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,4],"products":"difference"},)"
                    R"("at":130,"delta":50,"rows":[)"
                    R"({"n":-2,"m":2,"offset":-45,"crossing":100,"spur_freq":85,"kind":"other"},)"
                    R"({"n":-1,"m":2,"offset":40,"crossing":150,"spur_freq":170,"kind":"other"},)"
                    R"({"n":1,"m":-1,"offset":0,"crossing":0,"spur_freq":130,"kind":"wanted"},)"
                    R"({"n":2,"m":-2,"offset":-15,"crossing":100,"spur_freq":115,"kind":"half_if"}]})"
                    "\n");
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
    EXPECT_EQ(parsed["rows"].size(), 4u);
    // ordered_json keeps the members in the order they were written, so begin() is the first one
    // in the text. Plain nlohmann::json sorts its keys and would give "at" here.
    EXPECT_EQ(parsed.begin().key(), "mixer");
}

// The worked example's mixer at 130 and at 140, where the LO at 100 makes an output of 40: (-1, 2)
// is at 160, 20 above, (2, -2) at 120, 20 below, and (-2, 2) at 80 is outside +-50.
TEST_F(WorkedExample, TablesAtManyFrequenciesAsCsv) {
    // One writer serves the whole batch: begin writes the header once, each table call puts its
    // frequency in front of every row, and end closes the text.
    TableBatchWriter batch(mixer, 50, TableForm::csv);
    std::string out;
    batch.begin(out);
    batch.table(out, 130, rows);
    batch.table(out, 140, spurTableRows(mixer, 140, 50));
    // In CSV a table without rows leaves no trace: the expected text ends with the rows of 140.
    batch.table(out, -20, spurTableRows(mixer, -20, 50));  // no row: no spur within 50 is above zero
    batch.end(out);
    EXPECT_EQ(out,
              "at,n,m,offset,crossing,spur_freq,kind\n"
              "130,-2,2,-45,100,85,other\n"
              "130,-1,2,40,150,170,other\n"
              "130,1,-1,0,0,130,wanted\n"
              "130,2,-2,-15,100,115,half_if\n"
              "140,-1,2,20,150,160,other\n"
              "140,1,-1,0,0,140,wanted\n"
              "140,2,-2,-20,100,120,half_if\n");
}

TEST_F(WorkedExample, TablesAtManyFrequenciesAsJson) {
    TableBatchWriter batch(mixer, 50, TableForm::json);
    std::string out;
    batch.begin(out);
    // The empty table of -20 stands between two others, so the separators on both sides of it are
    // parsed as well.
    const float frequencies[] = {130, 140.5f, -20, 60};
    for (const float at : frequencies) batch.table(out, at, spurTableRows(mixer, at, 50));
    batch.end(out);
    // rfind with position 0 tries a match at the start only, so this tests for a prefix without
    // searching the whole text. The mixer and delta stand once, ahead of the tables.
    EXPECT_EQ(out.rfind(R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,4],"products":"difference"},)"
                        R"("delta":50,"tables":[{"at":130,"rows":[{"n":-2,"m":2,"offset":-45,)",
                        0),
              0u)
        << out;
    // The first newline is also the last character: the whole batch is a single line, however many
    // tables it has.
    EXPECT_EQ(out.find('\n'), out.size() - 1);
    // Each table holds what the single table's JSON holds at its frequency.
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(out);
    // An ASSERT, because the loop below indexes the tables by position and would be meaningless
    // with a wrong count.
    ASSERT_EQ(parsed["tables"].size(), std::size(frequencies));
    for (std::size_t i = 0; i < std::size(frequencies); ++i) {
        const float at = frequencies[i];
        const nlohmann::ordered_json single =
            nlohmann::ordered_json::parse(tableJson(mixer, at, 50, spurTableRows(mixer, at, 50)));
        EXPECT_EQ(parsed["tables"][i]["at"], single["at"]);
        EXPECT_EQ(parsed["tables"][i]["rows"], single["rows"]) << at;
    }
    // Unlike CSV, JSON keeps the frequency that has no rows, with an empty array, so the tables
    // still match the requested frequencies one to one.
    EXPECT_TRUE(parsed["tables"][2]["rows"].empty());
}

TEST(TableExports, EachRowIsWrittenAsItIs) {
    // A writer keeps what a row says of its product; rows that say otherwise (another crossing or
    // level) and products past the highest order are written as they are, in CSV and JSON.
    MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 4);
    // With levels present the rows gain a last column in CSV and a "level" member in JSON; the
    // worked example's tables, made without them, have neither.
    mixer.levels = SpurLevels{};
    // A missing level is an empty last field in CSV, so the row ends in a comma, and null in JSON.
    const std::vector<SpurTableRow> first = {{{2, -2}, -15, 100, 115, -65.5f}, {{1, -1}, 0, 0, 130, std::nullopt}};
    // The first product returns with only its crossing changed, 100 to 99.5, and the second with
    // only its level changed, none to -3.25. Text remembered for a product from the first table
    // and reused unchecked would show the old value here. The order of (25, -24) is 49, far past
    // the mixer's 4.
    const std::vector<SpurTableRow> second = {
        {{2, -2}, -15, 99.5f, 115, -65.5f}, {{1, -1}, 0, 0, 130, -3.25f}, {{25, -24}, 1, 2, 3, std::nullopt}};
    TableBatchWriter csv(mixer, 50, TableForm::csv);
    std::string out;
    // begin is not called, so the expected text has no header and starts with the first row.
    csv.table(out, 1, first);
    csv.table(out, 2, second);
    EXPECT_EQ(out,
              "1,2,-2,-15,100,115,half_if,-65.5\n1,1,-1,0,0,130,wanted,\n"
              "2,2,-2,-15,99.5,115,half_if,-65.5\n2,1,-1,0,0,130,wanted,-3.25\n2,25,-24,1,2,3,other,\n");
    TableBatchWriter json(mixer, 50, TableForm::json);
    out.clear();
    json.table(out, 1, first);
    // The comma between two tables is written by the table call itself: it appears here though
    // neither begin nor end ran, and none stands before the first table.
    json.table(out, 2, second);
    EXPECT_EQ(
        out,
        R"({"at":1,"rows":[{"n":2,"m":-2,"offset":-15,"crossing":100,"spur_freq":115,"kind":"half_if","level":-65.5},)"
        R"({"n":1,"m":-1,"offset":0,"crossing":0,"spur_freq":130,"kind":"wanted","level":null}]},)"
        R"({"at":2,"rows":[{"n":2,"m":-2,"offset":-15,"crossing":99.5,"spur_freq":115,"kind":"half_if","level":-65.5},)"
        R"({"n":1,"m":-1,"offset":0,"crossing":0,"spur_freq":130,"kind":"wanted","level":-3.25},)"
        R"({"n":25,"m":-24,"offset":1,"crossing":2,"spur_freq":3,"kind":"other","level":null}]})");
}

TEST(ChartExports, LinesWithTheirEndsAndLetters) {
    // Type 1, LO 100 fixed, orders 2 to 3; axis 50 to 150, delta 50. (2, -1) has offset -F / 2:
    // it enters at the left edge at -25 and leaves at the bottom at F = 100.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 3);
    const ChartAxes axes{.plotMinFreq = 50, .plotMaxFreq = 150, .plotCenterFreq = 100, .deltaLimit = 50};
    const std::vector<ChartLine> lines = chartLines(mixer, axes);
    const std::string csv = chartCsv(mixer, lines);
    EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "label,n,m,freq1,offset1,freq2,offset2,kind\n");
    // The leading newline ties the match to the start of a row, so the label must be the whole
    // first field. The label is worked out from the last index instead of being spelled here,
    // which also pins (2, -1) as the last line.
    std::string lastLine = "\n";
    lastLine += lineLabel(lines.size() - 1);
    lastLine += ",2,-1,50,-25,100,-50,other\n";
    EXPECT_NE(csv.find(lastLine), std::string::npos) << csv;
    // The wanted product's offset is 0 at both edges, 50 and 150. The match starts at the comma
    // after the label, so this line's place among the others is left open.
    EXPECT_NE(csv.find(",1,-1,50,0,150,0,wanted\n"), std::string::npos) << csv;

    const std::string plain = chartJson(mixer, axes, std::nullopt, lines);
    // Without filters the key is left out altogether, not written as null.
    EXPECT_EQ(plain.find("\"filter\""), std::string::npos);
    EXPECT_EQ(plain.rfind(R"({"mixer":{"type":1,"fixed":"lo","freq":100,"orders":[2,3],"products":"difference"},)"
                          R"("sweep":[50,150],"delta":50,"lines":[{"label":"A",)",
                          0),
              0u)
        << plain;
    // The filter goes between delta and lines, and the rest of the text stays as it was; the parse
    // below then shows that the insertion kept the commas right.
    const std::string filtered = chartJson(mixer, axes, ChartFilters{100, {20, 60}}, lines);
    EXPECT_NE(filtered.find(R"("delta":50,"filter":{"center":100,"bw":[20,60]},"lines":)"), std::string::npos);
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(filtered);
    EXPECT_EQ(parsed["lines"].size(), lines.size());
}

TEST(ChartExports, EveryLetterIsAValidJsonString) {
    // Orders 2 to 20 across a wide axis: 380 lines, whose letters pass '\\' (code 92), '\x7f' and
    // the codes above 127, and end past 255.
    const MixerDescription mixer = mixerOf(1, FixedPort::lo, 100, 2, 20);
    // An order k splits into two non-zero parts in k - 1 ways, each with two choices of sign, so
    // orders 2 to 20 give 2 * (1 + 2 + ... + 19) = 380 lines. The largest offset on this axis is
    // that of (-1, 19) at 50, 1950 - 50 = 1900, so a delta of 2000 cuts no line out.
    const ChartAxes axes{.plotMinFreq = 50, .plotMaxFreq = 150, .plotCenterFreq = 100, .deltaLimit = 2000};
    const std::vector<ChartLine> lines = chartLines(mixer, axes);
    ASSERT_EQ(lines.size(), 380u);
    // parse throws on a bare backslash or on bytes that are not UTF-8, so getting through it is
    // the main check; the labels below only confirm single positions.
    const nlohmann::json parsed = nlohmann::json::parse(chartJson(mixer, axes, std::nullopt, lines));
    // A line's code is its index plus 65, the code of A: 27 gives 92, the backslash, which JSON
    // needs escaped. 190 gives 255, the last code with a letter, and 379 gives 444, past the end,
    // where the label is present but empty.
    EXPECT_EQ(parsed["lines"][27]["label"], "\\");
    EXPECT_EQ(parsed["lines"][190]["label"], "\u00a0");
    EXPECT_EQ(parsed["lines"][379]["label"], "");
    EXPECT_EQ(parsed["lines"][0]["n"], -19);
}

TEST(ChartExports, LettersFollowTheCodePage) {
    EXPECT_EQ(lineLabel(0), "A");
    EXPECT_EQ(lineLabel(25), "Z");
    EXPECT_EQ(lineLabel(62), "\u2302");   // code 127
    EXPECT_EQ(lineLabel(63), "\u00c7");   // code 128
    EXPECT_EQ(lineLabel(190), "\u00a0");  // code 255
    EXPECT_EQ(lineLabel(191), "");        // past 255 no letter is drawn
}

}  // namespace
}  // namespace mixchart

namespace mixchart {
namespace {

// The casts are needed because braces refuse to narrow an int to int16_t. Sweeps are counted from
// 1 here, as the exports print them.
ClosingProduct planLimit(int n, int m, int sweep, ConflictRule rule) {
    return {{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)}, sweep, rule};
}

// A plan made by hand, independent of the solver: type 2 with the LO chosen from 1/2 to 10, two
// sweeps, a guard of 0.1 and a passband; every value exact.
class HandMadePlan : public ::testing::Test {
protected:
    // A lambda, because the box has to be set after mixerOf returns and a member initialiser takes
    // a single expression.
    MixerDescription mixer = [] {
        MixerDescription m = mixerOf(2, FixedPort::lo, 0.5f, 2, 2.5f, ProductSet::all);
        m.box = ProductBox{3, 2};
        return m;
    }();
    // The values are rationals because binary floating point cannot hold 1/10 or 7/3 exactly;
    // rounding is left to the writers, which is what the tests look at.
    PlanInputs inputs{.fixedMin = Rational(1, 2),
                      .fixedMax = 10,
                      .sweeps = {{1, 2}, {Rational(5, 2), 4}},
                      .guard = Rational(1, 10),
                      .passband = Passband{7, 8},
                      .minOrder = 2,
                      .maxOrder = Rational(5, 2)};
    // From P1 to 7/3, where a birdie closes it; from 5/2, closed by a passband, to P2.
    Plan plan{
        .admissible = PlanRange{Rational(1, 2), false, 10, false},
        .zones = {{Rational(1, 2), Rational(7, 3), std::nullopt, planLimit(0, -2, 1, ConflictRule::birdie), 1,
                   Rational(1, 3)},
                  {Rational(5, 2), 10, planLimit(2, -1, 2, ConflictRule::passband), std::nullopt, 4, Rational(2)}},
        .best = PlanBest{4, {2, planLimit(2, -1, 2, ConflictRule::passband)}},
        .margin = {}};
};

TEST_F(HandMadePlan, Text) {
    // Each number at 7 significant digits; the width 7/3 - 1/2 is 11/6 rounded once.
    EXPECT_EQ(planText(mixer, inputs, plan),
              "FROM        TO     WIDTH     MARGIN  AT  CLOSED BELOW BY            CLOSED ABOVE BY\n"
              " 0.5  2.333333  1.833333  0.3333333   1  P1                         N=0 M=-2 sweep 1 birdie\n"
              " 2.5        10       7.5          2   4  N=2 M=-1 sweep 2 passband  P2\n"
              "best plan: fixed LO 4, margin 2, limited by N=2 M=-1 sweep 2 passband\n");
}

TEST_F(HandMadePlan, Csv) {
    // The width is rounded from the exact 11/6, giving 1.8333333333333333. Subtracting the already
    // rounded ends, 2.3333333333333335 - 0.5, would give 1.8333333333333335 instead. A missing
    // limit leaves its four fields empty, so the number of columns stays the same.
    EXPECT_EQ(planCsv(plan),
              "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n"
              "0.5,2.3333333333333335,1.8333333333333333,1,0.3333333333333333,,,,,0,-2,1,birdie\n"
              "2.5,10,7.5,4,2,2,-1,2,passband,,,,\n");
}

TEST_F(HandMadePlan, Json) {
    const std::string json = planJson(mixer, inputs, plan);
    // A plan has a range in place of one fixed frequency, so "vary" with fixedMin and fixedMax
    // stands where the tables have "freq". A missing limit is null here, not four empty fields.
    EXPECT_EQ(json, R"({"mixer":{"type":2,"fixed":"lo","vary":[0.5,10],"orders":[2,2.5],"box":[3,2],)"
                    R"("products":"all"},"sweeps":[[1,2],[2.5,4]],"guard":0.1,"passband":[7,8],"zones":[)"
                    R"({"from":0.5,"to":2.3333333333333335,"width":1.8333333333333333,"at":1,)"
                    R"("margin":0.3333333333333333,"from_limit":null,)"
                    R"("to_limit":{"n":0,"m":-2,"sweep":1,"rule":"birdie"}},)"
                    R"({"from":2.5,"to":10,"width":7.5,"at":4,"margin":2,)"
                    R"("from_limit":{"n":2,"m":-1,"sweep":2,"rule":"passband"},"to_limit":null}],)"
                    R"("best":{"at":4,"margin":2,"limit":{"n":2,"m":-1,"sweep":2,"rule":"passband"},"ports":[]}})"
                    "\n");
    EXPECT_EQ(nlohmann::json::parse(json)["zones"].size(), 2u);
}

TEST_F(HandMadePlan, AnInfiniteMarginAndAnEndWherePlansStop) {
    // Plans stop at 9; from 5/2 on nothing can count, so the best is none.
    plan.admissible->high = 9;
    // The range now ends at 9 without containing it, so the zone that reaches this end says "no
    // plan" in the text where a closed end says P2.
    plan.admissible->highOpen = true;
    // The last value, the margin, is absent, which means infinite: the text spells it out, CSV
    // leaves the field empty and JSON writes null. The text's best plan still names 3, this zone's
    // own place.
    plan.zones[1] = {Rational(5, 2), 9, planLimit(-3, 1, 1, ConflictRule::window), std::nullopt, 3, std::nullopt};
    plan.best.reset();
    const std::string text = planText(mixer, inputs, plan);
    EXPECT_NE(text.find("\n 2.5         9       6.5   infinite   3  "
                        "N=-3 M=1 sweep 1 window  no plan\n"
                        "best plan: fixed LO 3, margin infinite: no product can count\n"),
              std::string::npos)
        << text;
    EXPECT_NE(planCsv(plan).find("\n2.5,9,6.5,3,,-3,1,1,window,,,,\n"), std::string::npos) << planCsv(plan);
    const std::string json = planJson(mixer, inputs, plan);
    EXPECT_NE(json.find(R"({"from":2.5,"to":9,"width":6.5,"at":3,"margin":null,)"
                        R"("from_limit":{"n":-3,"m":1,"sweep":1,"rule":"window"},"to_limit":null}],"best":null})"
                        "\n"),
              std::string::npos)
        << json;
}

TEST_F(HandMadePlan, NoZoneThenTheLeastBadPlan) {
    plan.zones.clear();
    // A negative margin with no zone: the text calls the plan the least bad, and JSON still
    // carries it under "best". CSV lists zones alone, so only its header is left.
    plan.best = PlanBest{Rational(1, 3), {Rational(-1, 3), planLimit(-1, 1, 2, ConflictRule::window)}};
    EXPECT_EQ(planText(mixer, inputs, plan),
              "no zone: some product counts at every fixed LO from 0.5 to 10\n"
              "best plan (least bad): fixed LO 0.3333333, margin -0.3333333, limited by N=-1 M=1 sweep 2 window\n");
    EXPECT_EQ(planCsv(plan), "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n");
    EXPECT_NE(planJson(mixer, inputs, plan)
                  .find(R"("zones":[],"best":{"at":0.3333333333333333,"margin":-0.3333333333333333,)"),
              std::string::npos);
}

TEST_F(HandMadePlan, NoAdmissiblePlanIsOneLine) {
    // A default Plan has no admissible range, and that sets this message apart from "no zone",
    // where the range exists but some product counts everywhere in it. In CSV both cases look the
    // same.
    const Plan none;
    EXPECT_EQ(planText(mixer, inputs, none),
              "no plan: every fixed LO from 0.5 to 10 puts the input, LO or output at or below zero\n");
    EXPECT_EQ(planCsv(none), "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n");
    const std::string json = planJson(mixer, inputs, none);
    EXPECT_EQ(json.substr(json.find(R"("passband")")), R"("passband":[7,8],"zones":[],"best":null})"
                                                       "\n");
}

}  // namespace
// The plan's text rounds each exact number to 7 significant digits, an exact half to the even
// neighbour, written as printf's %.7g would: the best plan's line shows it.
TEST(PlanText, NumbersAtSevenSignificantDigits) {
    const MixerDescription mixer = mixerOf(1, FixedPort::out, 30, 2, 4);
    const PlanInputs inputs{.fixedMin = 0,
                            .fixedMax = 1,
                            .sweeps = {{1, 2}},
                            .guard = 0,
                            .passband = std::nullopt,
                            .minOrder = 2,
                            .maxOrder = 4};
    // canonicalize brings the fraction to lowest terms: 12345675/10 shares a factor 5 and becomes
    // 2469135/2.
    const auto ratio = [](long num, long den) {
        Rational value(num, den);
        value.canonicalize();
        return value;
    };
    // 1234567.5 and 1234566.5 are exact halves and go to the even neighbours, 1234568 and 1234566.
    // 9999999.5 rounds up into an eighth digit, so it turns to exponent form as 1e+07. On the
    // small side that form starts below 10^-4: 0.0001234568 is written out, 1e-05 is not.
    const std::pair<Rational, std::string> cases[] = {
        {ratio(74, 3), "24.66667"},
        {ratio(25, 3), "8.333333"},
        {Rational(30), "30"},
        {ratio(12345675, 10), "1234568"},
        {ratio(12345665, 10), "1234566"},
        {ratio(-1, 8), "-0.125"},
        {ratio(123456789, 1000000000000), "0.0001234568"},
        {ratio(1, 100000), "1e-05"},
        {ratio(99999995, 10), "1e+07"},
        {Rational(123456789), "1.234568e+08"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        Plan plan;
        plan.admissible = PlanRange{0, false, 1, false};
        // The value serves as both place and margin, so each rounding is seen twice in one line.
        // "Least bad" appears for positive margins too: the wording here goes with the lack of
        // zones, not with the margin's sign.
        plan.best = PlanBest{value, {value, {{-1, 1}, 1, ConflictRule::window}}};
        EXPECT_EQ(planText(mixer, inputs, plan),
                  "no zone: some product counts at every fixed output from 0 to 1\n"
                  "best plan (least bad): fixed output " +
                      text + ", margin " + text + ", limited by N=-1 M=1 sweep 1 window\n");
    }
}

}  // namespace mixchart

// bands and plan in dB as a user runs them: a hand-worked plan behind a preselector mask in each
// format, the mask as CSV and as Touchstone in DB and MA alike, and the usage and file errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "HeadlessRun.h"

namespace mixchart::testing {
namespace {

namespace fs = std::filesystem;

// A file of the test's own, removed at the end of the test.
class TestFile {
public:
    TestFile(const std::string& name, const std::string& text)
        : path_((fs::path(::testing::TempDir()) / ("mixchart-db-" + std::to_string(getpid()) + "-" + name)).string()) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~TestFile() { fs::remove(path_); }
    TestFile(const TestFile&) = delete;
    TestFile& operator=(const TestFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Type 1 with the output (the IF) P from 1 to 99 and RF 100 to 120: the LO is F - P. With the
// box 1:1 and order 2 the products are the image (-1, 1) at Fx = F - 2P and (1, 1) at 2P - F
// ((-1, -1) lies at -F). The preselector passes 100 to 120 and falls 3 dB a MHz to 60 dB at 80
// and 140. Every level is 0 dBc against a limit of -40: the margin is -40 + R(Fx) - R(F), R(F) =
// 0 over the sweep. The image's least R is at Fx = 120 - 2P: 0 up to P = 10, then 6P - 60 up to
// 60 at P = 20, a margin of 6P - 100, zero at 50/3; (1, 1)'s at Fx = 2P - 100, 60 up to P = 90,
// then 600 - 6P, a margin of 560 - 6P, zero at 280/3. So one zone 50/3 to 280/3, flat at 20 dB
// from 20 to 90 (the image first in order), best its middle 55.
const std::string preselector = "freq,attenuation_db\n0,60\n80,60\n100,0\n120,0\n140,60\n";
const std::vector<std::string> receiver = {"--type",  "1",       "--orders", "2:2.5", "--box",   "1:1",
                                           "--sweep", "100:120", "--guard",  "1",     "--limit", "-40"};

TEST(DecibelCommand, AHandWorkedPlanBehindAMaskInEachFormat) {
    const TestFile mask("pre.csv", preselector);
    const auto plan = [&](const std::string& fixed, std::vector<std::string> more) {
        return runProgram(joined(joined({"plan", "--fixed", fixed}, receiver), joined({"--mask", mask.path()}, more)));
    };
    const HeadlessRun text = plan("out=1:99", {});
    EXPECT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(text.output,
              "    FROM        TO     WIDTH  MARGIN DB  AT  CLOSED BELOW BY            CLOSED ABOVE BY\n"
              "16.66667  93.33333  76.66667         20  55  N=-1 M=1 sweep 1 passband  N=1 M=1 sweep 1 passband\n"
              "best plan: fixed output 55, margin 20 dB, limited by N=-1 M=1 sweep 1 passband (level 0 dBc)\n"
              "at fixed output 55: LO 45 to 65, input 100 to 120 (sweep 1)\n");
    const HeadlessRun json = plan("out=1:99", {"--format", "json", "--unlisted", "0"});
    EXPECT_EQ(json.output,
              "{\"mixer\":{\"type\":1,\"fixed\":\"out\",\"vary\":[1,99],\"orders\":[2,2.5],\"box\":[1,1],\"products\":"
              "\"all\"},\"sweeps\":[[100,120]],\"guard\":1,\"limit\":-40,\"unlisted\":0,\"masks\":[\"" +
                  mask.path() +
                  "\"],\"zones\":[{\"from\":16.666666666666668,\"to\":93.33333333333333,\"width\":76.66666666666667,"
                  "\"at\":55,\"margin\":20,\"from_limit\":{\"n\":-1,\"m\":1,\"sweep\":1,\"rule\":\"passband\","
                  "\"level\":0},\"to_limit\":{\"n\":1,\"m\":1,\"sweep\":1,\"rule\":\"passband\",\"level\":0}}],"
                  "\"best\":{\"at\":55,\"margin\":20,\"limit\":{\"n\":-1,\"m\":1,\"sweep\":1,\"rule\":\"passband\","
                  "\"level\":0},\"ports\":[{\"sweep\":1,\"in\":[100,120],\"lo\":[45,65],\"out\":[55,55]}]}}\n");
    // At P = 10 the image's Fx = F - 20 is attenuated 60 - 3 (F - 100) dB: it counts from F = 320/3.
    EXPECT_EQ(plan("out=10", {"--format", "csv"}).output,
              "n,m,sweep,rule,from,to,margin\n-1,1,1,passband,106.66666666666667,120,-40\n");
    const HeadlessRun bands =
        runProgram(joined(joined({"bands", "--fixed", "out=10"}, receiver), {"--mask", mask.path()}));
    EXPECT_EQ(bands.output, "100 106.66666666666667\n");
    // A stronger limit leaves only the image's -10 dBc of rejection at the sweep's top: the level
    // of -50 dBc with --unlisted passes -40 everywhere.
    EXPECT_EQ(plan("out=10", {"--unlisted", "-50", "--format", "csv"}).output, "n,m,sweep,rule,from,to,margin\n");
}

// The same preselector as a Touchstone file, in DB and in MA (60 dB is a magnitude of 0.001), in
// MHz and in GHz, gives the plan of the CSV mask.
TEST(DecibelCommand, TouchstoneMasksInEveryFormatGiveTheSamePlan) {
    const TestFile csv("pre.csv", preselector);
    const TestFile db("pre-db.s2p",
                      "! preselector\n# MHZ S DB R 50\n0 0 0 -60 0 -60 0 0 0\n80 0 0 -60 0 -60 0 0 0\n"
                      "100 0 0 0 0 0 0 0 0\n120 0 0 0 0 0 0 0 0\n140 0 0 -60 0 -60 0 0 0\n");
    const TestFile ma("PRE-MA.S2P",
                      "# GHz S MA\n0 1 0 0.001 0 0.001 0 1 0\n0.08 1 0 0.001 0 0.001 0 1 0\n"
                      "0.1 1 0 1 0 1 0 1 0\n0.12 1 0 1 0 1 0 1 0\n0.14 1 0 0.001 0\n 0.001 0 1 0\n");
    const auto plan = [&](const std::string& mask) {
        const HeadlessRun run =
            runProgram(joined(joined({"plan", "--fixed", "out=1:99"}, receiver), {"--mask", mask, "--format", "csv"}));
        EXPECT_EQ(run.status, 0) << run.errors;
        return run.output;
    };
    const std::string expected = plan(csv.path());
    EXPECT_NE(expected.find("\n16.666666666666668,93.33333333333333,"), std::string::npos) << expected;
    EXPECT_EQ(plan(db.path()), expected);
    EXPECT_EQ(plan(ma.path()), expected);
}

// Attenuations beyond a double's range are exact numbers like any other: the bounds that speed
// the plan up do not apply to them, and the answer is the exact one, written as the largest double.
TEST(DecibelCommand, AttenuationsBeyondADoubleAreTakenExactly) {
    const TestFile mask("huge.csv", "freq,attenuation_db\n0,1e350\n80,-1e350\n100,0\n120,1e350\n140,-1e349\n");
    const HeadlessRun run = runProgram(
        joined(joined({"plan", "--fixed", "out=1:99"}, receiver), {"--mask", mask.path(), "--format", "csv"}));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n");
    const HeadlessRun text =
        runProgram(joined(joined({"plan", "--fixed", "out=1:99"}, receiver), {"--mask", mask.path()}));
    EXPECT_NE(text.output.find("margin -"), std::string::npos) << text.output;
}

TEST(DecibelCommand, UsageErrorsNameTheOption) {
    const TestFile mask("pre.csv", preselector);
    const std::vector<std::string> plan = {"plan", "--type",  "1",       "--fixed", "out=1:99", "--orders",
                                           "2:3",  "--sweep", "100:120", "--guard", "1"};
    const std::vector<std::string> bands = {"bands", "--type",  "1",       "--fixed", "out=10", "--orders",
                                            "2:3",   "--sweep", "100:120", "--guard", "1"};
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {joined(plan, {"--unlisted", "-50"}), "--unlisted: only with --limit"},
        {joined(plan, {"--mask", mask.path()}), "--mask: only with --limit"},
        {joined(bands, {"--mask", mask.path()}), "--mask: only with --limit"},
        {joined(plan, {"--limit", "-60", "--mask", mask.path(), "--passband", "100:120"}),
         "--mask: not with --passband: give one filter or the other"},
        {joined(bands, {"--limit", "-60", "--mask", mask.path(), "--passband", "100:120"}),
         "--mask: not with --passband: give one filter or the other"},
        {joined(plan, {"--sweep", "130:140", "--sweep", "150:160", "--limit", "-60", "--mask", mask.path(), "--mask",
                       mask.path()}),
         "--mask: given 2 times for 3 sweeps: give it once, or once per --sweep"},
        {joined(bands, {"--limit", "-60", "--mask", mask.path(), "--mask", mask.path()}),
         "--mask: given 2 times for 1 sweep: give it once, or once per --sweep"},
        {joined(plan, {"--limit", "-60", "--unit", "THz"}), "--unit: must be Hz, kHz, MHz or GHz, not 'THz'"},
        {joined(bands, {"--unit", "m"}), "--unit: must be Hz, kHz, MHz or GHz, not 'm'"},
        {joined(plan, {"--limit", "low"}), "--limit: 'low' is not a decimal number within single precision"},
        {joined(plan, {"--limit", "-60", "--unlisted", "1e99"}),
         "--unlisted: '1e99' is not a decimal number within single precision"},
        {joined(plan, {"--limit"}), "--limit: a value is missing"},
    };
    for (const auto& [arguments, error] : cases) expectUsageError(arguments, error);
}

// A mask that cannot be read, or is not a mask: its file, line and column and what is wrong, on
// standard error with status 2 and nothing on standard output.
TEST(DecibelCommand, BadMaskFilesAreReportedWhereTheyAreWrong) {
    const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
        {{"down.csv", "freq,attenuation_db\n100,0\n90,3\n"}, ":3:1: "},
        {{"one.csv", "freq,attenuation_db\n100,0\n"}, ":2:"},
        {{"word.csv", "freq,attenuation_db\n100,0\n110,high\n"}, ":3:5: "},
        {{"wide.csv", "freq,attenuation_db\n100,0,1\n110,3\n"}, ":2:"},
        {{"keyword.s2p", "[Version] 2.0\n[Mystery] 1\n"}, ":2:1: "},
        {{"zero.s2p", "# MHZ S MA\n100 1 0 0 0 0 0 1 0\n200 1 0 1 0 1 0 1 0\n"}, ":2:"},
    };
    for (const auto& [file, where] : cases) {
        SCOPED_TRACE(file.first);
        const TestFile mask(file.first, file.second);
        const HeadlessRun run = runProgram({"plan", "--type", "1", "--fixed", "out=1:99", "--orders", "2:3", "--sweep",
                                            "100:120", "--guard", "1", "--limit", "-60", "--mask", mask.path()});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors.rfind("mixchart: " + mask.path() + where, 0), 0u) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
    const HeadlessRun missing = runProgram({"bands", "--type", "1", "--fixed", "out=10", "--orders", "2:3", "--sweep",
                                            "100:120", "--guard", "1", "--limit", "-60", "--mask", "/nonexistent.csv"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.errors, "mixchart: /nonexistent.csv: No such file or directory\n");
}

}  // namespace
}  // namespace mixchart::testing

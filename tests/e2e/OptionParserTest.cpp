// The option parser on thousands of random argument lists built from its own options, values and
// junk: every usage message names an option or argument that was given as it was given (or a
// required option that was not), and the program says it so, with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "cli/CommandLine.h"
#include "model/MessageText.h"

namespace mixchart::testing {
namespace {

const std::vector<std::string> commands = {"table", "chart", "bands", "plan"};
const std::vector<std::string> options = {"--type",   "--fixed",     "--orders",      "--box",     "--products",
                                          "--levels", "--levels-at", "--input-level", "--floor",   "--at",
                                          "--delta",  "--format",    "--sweep",       "--filter",  "--guard",
                                          "--output", "--font",      "--passband",    "--printer", "--save-chart",
                                          "--export", "--keys",      "--window",      "--version", "-V"};
const std::vector<std::string> values = {"1",    "2",   "5",          "lo=100", "out=1000",
                                         "in=5", "2:4", "1:20",       "130",    "-5",
                                         "-.5",  "1e3", "csv",        "json",   "text",
                                         "svg",  "all", "difference", "50:150", "10:1",
                                         "3:1",  "-",   "",           "x.png",  "/nonexistent/f.svg"};
const std::vector<std::string> junk = {"--",       "-x",   "--bogus", "x y",        "--format csv", "--at 130",
                                       "\x1B[31m", "\xFF", "-1",      "[1,2]",      "{}",           "--at=--delta",
                                       "=",        "--=x", "-- x",    "--type=1 2", "table",        "plan"};

template <typename Random>
const std::string& pick(const std::vector<std::string>& from, Random& random) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

// Whole command lines that parse, for the checks that only a complete command reaches.
const std::vector<std::vector<std::string>> complete = {
    {"table", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--at", "130", "--delta", "50"},
    {"chart", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "50:150", "--delta", "50", "--format",
     "csv"},
    {"bands", "--type", "1", "--fixed", "lo=100", "--orders", "2:4", "--sweep", "50:150", "--guard", "1"},
    {"plan", "--type", "1", "--fixed", "lo=90:110", "--orders", "2:4", "--sweep", "50:150", "--guard", "1"},
    {"--keys", "-"},
};

template <typename Random>
std::string randomArgument(Random& random) {
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (kind < 45) return pick(options, random);
    if (kind < 55) return pick(options, random) + "=" + pick(values, random);
    if (kind < 90) return pick(values, random);
    return pick(junk, random);
}

// A complete command line with an argument or two put in anywhere, or else up to 12 arguments
// and a command's name among the first of them, or none.
template <typename Random>
std::vector<std::string> randomArguments(Random& random) {
    std::uniform_int_distribution<int> percent(0, 99);
    if (percent(random) < 35) {
        std::vector<std::string> arguments =
            complete[std::uniform_int_distribution<std::size_t>(0, complete.size() - 1)(random)];
        const int count = std::uniform_int_distribution<int>(1, 2)(random);
        for (int i = 0; i < count; ++i) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, arguments.size())(random);
            arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(at), randomArgument(random));
        }
        return arguments;
    }
    std::vector<std::string> arguments;
    const int count = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < count; ++i) arguments.push_back(randomArgument(random));
    if (percent(random) < 70) {
        // Mostly first; else after an argument or two, which are then the program's.
        const auto at = std::min<std::size_t>(arguments.size(), percent(random) < 70 ? 0 : percent(random) % 3 + 1);
        arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(at), pick(commands, random));
    }
    return arguments;
}

// What a message may name: an argument as given, an option given with "=" without its value, an
// empty argument as ''; all as messages quote them.
std::set<std::string> namesGiven(const std::vector<std::string>& arguments) {
    std::set<std::string> names;
    for (const std::string& argument : arguments) {
        names.insert(argument.empty() ? "''" : messageText(argument));
        if (argument.starts_with("-")) names.insert(messageText(argument.substr(0, argument.find('='))));
    }
    return names;
}

std::string shown(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += " [" + messageText(argument) + "]";
    return text;
}

TEST(OptionParser, EveryUsageMessageNamesWhatWasGiven) {
    std::mt19937 random(20240611);
    int refused = 0, accepted = 0, failures = 0;
    for (int round = 0; round < 4000 && failures < 20; ++round) {
        const std::vector<std::string> arguments = randomArguments(random);
        const ParsedCommandLine parsed = parseCommandLine(arguments);
        if (parsed.line) {
            ++accepted;
            continue;
        }
        ++refused;
        const std::size_t colon = parsed.error.find(": ");
        ASSERT_NE(colon, std::string::npos) << parsed.error << shown(arguments);
        const std::string name = parsed.error.substr(0, colon);
        const std::string problem = parsed.error.substr(colon + 2);
        const std::set<std::string> given = namesGiven(arguments);
        // A required option is named when it was not given; anything else only as it was given.
        const bool named =
            problem == "is required" ? name.starts_with("--") && !given.contains(name) : given.contains(name);
        if (!named) ++failures;
        EXPECT_TRUE(named) << parsed.error << " for" << shown(arguments);
        EXPECT_EQ(messageText(parsed.error), parsed.error) << "not escaped:" << shown(arguments);
        // Every 25th through the program itself.
        if (refused % 25 == 0) {
            const HeadlessRun run = runProgram(arguments);
            EXPECT_EQ(run.status, 2) << shown(arguments);
            EXPECT_EQ(run.errors, "mixchart: " + parsed.error + "\nTry 'mixchart --help'\n") << shown(arguments);
            EXPECT_EQ(run.output, "");
        }
    }
    EXPECT_GT(refused, 1000);
    EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace mixchart::testing

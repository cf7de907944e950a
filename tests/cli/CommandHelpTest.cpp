// Each command's help names every option the command takes, as its table declares them, and
// lists the conversion types under --type; the man page's synopsis of each command names each of
// its options, and its list of options has each.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "cli/CommandTable.h"
#include "model/ConversionTypes.h"

namespace mixchart {
namespace {

TEST(CommandHelp, NamesEveryOptionOfItsCommand) {
    for (const CommandEntry& entry : commandTable()) {
        SCOPED_TRACE(std::string(entry.name));
        CLI::App app;
        const std::unique_ptr<GivenOptions> options = entry.declare(app);
        int named = 0;
        for (const CLI::Option* option : app.get_options()) {
            for (const std::string& name : option->get_lnames()) {
                if (name == "help") continue;
                EXPECT_NE(entry.helpText().find("\n  --" + name + " "), std::string::npos) << "--" << name;
                ++named;
            }
        }
        EXPECT_GE(named, 12);  // the mixer's five and the level options' four at least were read
        for (const ConversionType& type : conversionTypes) {
            const std::string_view line = type.menuLine;
            EXPECT_NE(entry.helpText().find(line.substr(line.find_first_not_of(' '))), std::string::npos) << line;
        }
    }
}

// The option's name as the man page writes it, each '-' escaped.
std::string inMan(std::string_view name) {
    std::string text;
    for (const char c : name) {
        if (c == '-') text += '\\';
        text += c;
    }
    return text;
}

// The man page's list of options, each as a term: ".BI \-\-name VALUE" (".B" without a value,
// ".BR" with literal values).
bool listed(const std::string& options, const OptionSpec& option) {
    const std::string name = inMan(option.name);
    return options.find("\n.TP\n.B" + std::string(option.value.empty() ? "" : "I") + " " + name) != std::string::npos ||
           options.find("\n.TP\n.BR " + name) != std::string::npos;
}

TEST(CommandHelp, TheMenusOptionsInTheHelpAndTheManPage) {
    std::ifstream file(MIXCHART_MAN_PAGE);
    const std::string man(std::istreambuf_iterator<char>(file), {});
    const std::string options = man.substr(man.find("\n.SH OPTIONS\n"));
    const std::string help = usageText();
    for (const OptionSpec& option : menuOptions) {
        SCOPED_TRACE(std::string(option.name));
        EXPECT_NE(help.find("\n  " + std::string(option.name) + " "), std::string::npos);
        EXPECT_TRUE(listed(options, option));
    }
}

TEST(CommandHelp, TheManPageHasEveryOption) {
    std::ifstream file(MIXCHART_MAN_PAGE);
    const std::string man(std::istreambuf_iterator<char>(file), {});
    ASSERT_FALSE(man.empty());
    const std::string options = man.substr(man.find("\n.SH OPTIONS\n"));
    for (const CommandEntry& entry : commandTable()) {
        SCOPED_TRACE(std::string(entry.name));
        const std::size_t from = man.find("\n.B mixchart " + std::string(entry.name) + "\n");
        ASSERT_NE(from, std::string::npos);
        const std::string synopsis = man.substr(from, man.find("\n.br\n", from) - from);
        const bool usualMixer = synopsis.find("\n.I MIXER\n") != std::string::npos;
        const std::vector<OptionSpec> mixer = mixerOptions();
        for (const OptionSpec& option : entry.options) {
            SCOPED_TRACE(std::string(option.name));
            const bool ofMixer = std::any_of(mixer.begin(), mixer.end(), [&](const OptionSpec& o) {
                return o.name == option.name && o.value == option.value;
            });
            // The level and dB options stand in the synopsis as LEVELS and DB, defined under it.
            const bool level = option.name.starts_with("--levels") || option.name == "--input-level" ||
                               option.name == "--floor" || option.name == "--limit" || option.name == "--unlisted" ||
                               option.name == "--mask" || option.name == "--unit";
            if (!(usualMixer && ofMixer) && !level) {
                EXPECT_NE(synopsis.find(inMan(option.name) + "\n"), std::string::npos);
            }
            EXPECT_TRUE(listed(options, option));
        }
    }
}

}  // namespace
}  // namespace mixchart

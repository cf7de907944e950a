// Each command's help names every option the command takes, as its table declares them, and
// lists the conversion types under --type.
#include <gtest/gtest.h>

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
                EXPECT_NE(entry.helpText.find("\n  --" + name + " "), std::string::npos) << "--" << name;
                ++named;
            }
        }
        EXPECT_GE(named, 12);  // the mixer's five and the level options' four at least were read
        for (const ConversionType& type : conversionTypes) {
            const std::string_view line = type.menuLine;
            EXPECT_NE(entry.helpText.find(line.substr(line.find_first_not_of(' '))), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace mixchart

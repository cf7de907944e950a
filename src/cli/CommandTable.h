// The table of commands, and what each command's entry is. Internal to the command line.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/SharedOptions.h"

namespace mixchart {

// A checked command, ready to run: writes its result to `out`, problems to `err`, and returns
// the exit status.
using CommandRunner = std::function<int(std::FILE* out, std::FILE* err)>;

// A command's options as given on its subcommand. Checking them throws UsageError for the first
// that is wrong, in the order the command declares them, or gives the runner.
class GivenOptions {
public:
    virtual ~GivenOptions() = default;
    virtual CommandRunner checked() const = 0;
};

// A command's help: its usage and what it is, then each of its options (see SharedOptions.h).
std::string commandHelp(std::string_view name, std::string_view about, std::span<const OptionSpec> options);

// One command: its name, what it is in a line of the program's help, its options in the order
// its synopsis and help give them, what it is in its help, and how its options are declared on
// its subcommand. Its help text is made when asked for: most runs never show it.
struct CommandEntry {
    std::string_view name;
    std::string_view summary;
    std::vector<OptionSpec> options;
    std::string_view about;
    std::unique_ptr<GivenOptions> (*declare)(CLI::App& command);

    std::string helpText() const { return commandHelp(name, about, options); }
};

// The declaration of a command whose options are the class Options, which declares them in its
// constructor.
template <typename Options>
std::unique_ptr<GivenOptions> declareOptions(CLI::App& command) {
    return std::make_unique<Options>(command);
}

// The entries, each made in its command's file, and every command in the order the help lists
// them: a new command is its file, its name here and in the table (CommandTable.cpp).
CommandEntry tableCommandEntry(), chartCommandEntry(), bandsCommandEntry(), planCommandEntry(),
    dualCommandEntry();
std::span<const CommandEntry> commandTable();

// The program's help: the menus' options and each command's synopsis and summary.
std::string usageText();

}  // namespace mixchart

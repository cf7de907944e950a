// The command line: the options of the menus, or one of the commands that compute without them.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/LevelFile.h"
#include "model/Products.h"

namespace mixchart {

// The options of the menus.
struct MenuOptions {
    std::string printerPath = "/dev/lp0";
    std::optional<std::string> saveChartPath;
    std::optional<std::string> exportPath;
    std::optional<std::string> fontPath;
    std::optional<std::string> keysPath;  // headless mode; "-" is standard input
    bool window = false;                  // the window back end
    bool allProducts = false;             // --products all
    std::optional<ProductBox> box;        // --box N:M
    std::optional<LevelOptions> levels;
};

struct CommandLine {
    enum class Action { menus, command, help, version };
    Action action = Action::menus;
    MenuOptions menus;
    // For Action::command: the command, checked, which writes its result to `out` and problems to
    // `err` and returns the exit status.
    std::function<int(std::FILE* out, std::FILE* err)> runCommand;
    std::string helpText;  // for Action::help: the program's or the command's
};

struct ParsedCommandLine {
    std::optional<CommandLine> line;  // empty on a usage error
    std::string error;                // "OPTION: what is wrong"
};

// The arguments after the program's name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// A usage error's two lines on `err`: "mixchart: " and `error` ("OPTION: what is wrong"), then
// the hint. Returns the usage status.
int reportUsageError(std::FILE* err, const std::string& error);

// A number as an option gives it: a decimal number as strtod reads it in the C locale, without
// hex, infinities or NaN, within single precision.
std::optional<float> parseOptionNumber(const std::string& text);

}  // namespace mixchart

// The command line: where the printer is, where charts are saved, which font, and the key script.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mixchart {

struct Options {
    std::string printerPath = "/dev/lp0";
    std::optional<std::string> saveChartPath;
    std::optional<std::string> fontPath;
    std::optional<std::string> keysPath;  // headless mode; "-" is standard input
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    std::optional<Options> options;  // empty on a usage error
    std::string error;               // one line saying what was wrong
};

ParsedOptions parseOptions(const std::vector<std::string_view>& arguments);

extern const std::string_view usageText;

}  // namespace mixchart

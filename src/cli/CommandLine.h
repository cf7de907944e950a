// The command line: the options of the menus and the commands that compute without them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/LevelFile.h"

namespace mixchart {

// The mixer of a command: --type, --fixed out=F|lo=F|in=F, --orders MIN:MAX.
struct MixerOptions {
    float type = 0;
    char fixedPort = 'o';  // 'o' output, 'l' LO, 'i' input
    float fixedFreq = 0;
    float minOrder = 0;
    float maxOrder = 0;
    bool allProducts = false;  // --products all
};

enum class Format { text, csv, json };

struct TableCommand {
    MixerOptions mixer;
    float at = 0;
    float delta = 0;
    Format format = Format::text;
    std::optional<LevelOptions> levels;
};

struct FilterOptions {
    float center = 0;
    std::vector<float> bandwidths;  // one or two
};

struct ChartCommand {
    MixerOptions mixer;
    float sweepMin = 0;
    float sweepMax = 0;
    float delta = 0;
    std::optional<FilterOptions> filter;
    std::optional<std::string> output;  // FILE.png or FILE.svg
    std::optional<Format> format;       // csv or json
    std::optional<std::string> fontPath;
    std::optional<LevelOptions> levels;
    std::optional<float> guard;  // with --format json: the spur-free bands too
};

struct BandsCommand {
    MixerOptions mixer;
    float sweepMin = 0;
    float sweepMax = 0;
    float guard = 0;
    Format format = Format::text;
    std::optional<LevelOptions> levels;
};

// The options of the menus.
struct MenuOptions {
    std::string printerPath = "/dev/lp0";
    std::optional<std::string> saveChartPath;
    std::optional<std::string> exportPath;
    std::optional<std::string> fontPath;
    std::optional<std::string> keysPath;  // headless mode; "-" is standard input
    bool window = false;                  // the window back end
    bool allProducts = false;             // --products all
    std::optional<LevelOptions> levels;
};

struct CommandLine {
    enum class Action { menus, table, chart, bands, help, version };
    Action action = Action::menus;
    MenuOptions menus;
    TableCommand table;
    ChartCommand chart;
    BandsCommand bands;
    std::string helpText;  // for Action::help: the program's or the command's
};

struct ParsedCommandLine {
    std::optional<CommandLine> line;  // empty on a usage error
    std::string error;                // "OPTION: what is wrong"
};

// The arguments after the program's name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// A number as an option gives it: a decimal number as strtod reads it in the C locale, without
// hex, infinities or NaN, within single precision.
std::optional<float> parseOptionNumber(const std::string& text);

}  // namespace mixchart

/*
 * Turns the command line into an Options value or a one-line error. Arguments are read from left
 * to right: the two flags are tested first, then a table pairs each option that takes a value with
 * the function that stores it. The first error ends the parse, and the options gathered until then
 * are dropped.
 */
#include "app/Options.h"

#include <array>

namespace mixchart {

const std::string_view usageText =
    "usage: mixchart [--printer PATH] [--save-chart FILE] [--font FILE] [--keys FILE]\n"
    "       mixchart --help | --version\n"
    "\n"
    "  --printer PATH     printer device or file for reports (default /dev/lp0)\n"
    "  --save-chart FILE  also write each finished chart as a PNG (FILE, FILE-2, ...)\n"
    "  --font FILE        8x14 PSF font for the chart's text (default: a console-setup font)\n"
    "  --keys FILE        headless mode: keys from FILE ('-' for standard input),\n"
    "                     screen snapshots on standard output\n"
    "  --help             show this help\n"
    "  --version          show the version\n";

// A repeated option overwrites its earlier value, so the last one wins. An error after --help
// still returns the error, because the flag is only noted and parsing goes on.
ParsedOptions parseOptions(const std::vector<std::string_view>& arguments) {
    Options options;
    struct ValueOption {
        std::string_view name;
        void (*store)(Options&, std::string_view);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the table can be
    // constexpr. A new option with a value needs only a row here and the array size raised.
    static constexpr std::array<ValueOption, 4> valueOptions{{
        {"--printer", [](Options& o, std::string_view v) { o.printerPath = v; }},
        {"--save-chart", [](Options& o, std::string_view v) { o.saveChartPath = std::string(v); }},
        {"--font", [](Options& o, std::string_view v) { o.fontPath = std::string(v); }},
        {"--keys", [](Options& o, std::string_view v) { o.keysPath = std::string(v); }},
    }};

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        bool known = false;
        for (const ValueOption& option : valueOptions) {
            std::string_view value;
            if (argument == option.name) {
                if (i + 1 >= arguments.size()) {
                    return {std::nullopt, "option " + std::string(option.name) + " needs a value"};
                }
                // Advancing i keeps the outer loop from reading the value as an option. Whatever
                // follows is taken as the value, even text that begins with dashes.
                value = arguments[++i];
            } else if (argument.starts_with(option.name) && argument.size() > option.name.size() &&
                       argument[option.name.size()] == '=') {
                // For "--font=a.psf" the name has 6 characters, the '=' is at index 6 and the
                // value starts at index 7. An argument such as "--fonts" fails the '=' test and
                // ends as unknown.
                value = argument.substr(option.name.size() + 1);
            } else {
                continue;
            }
            // Catches both "--font=" and a separate argument that is empty.
            if (value.empty()) {
                return {std::nullopt, "option " + std::string(option.name) + " needs a value"};
            }
            option.store(options, value);
            known = true;
            break;
        }
        if (!known) return {std::nullopt, "unknown option '" + std::string(argument) + "'"};
    }
    return {options, {}};
}

}  // namespace mixchart

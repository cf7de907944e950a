#include "cli/CommandTable.h"

namespace mixchart {

namespace {

// The options of the mixer, as every command takes them.
constexpr std::string_view mixerHelp =
    "  --type 1..5              the conversion type, as numbered in the menu\n"
    "  --fixed out=F|lo=F|in=F  which frequency is fixed, and its value\n"
    "  --orders MIN:MAX         the spur orders |N|+|M|, 1 <= MIN < MAX <= 20 (2 <= MIN for\n"
    "                           the difference set)\n"
    "  --box N:M                also |N| <= N and |M| <= M, as a mixer's level table\n"
    "  --products SET           all products (the default) or difference: N and M of\n"
    "                           opposite signs, as the menus\n";

}  // namespace

std::string commandHelp(std::string_view usage, std::string_view options) {
    std::string help(usage);
    help += mixerHelp;
    help += options;
    return help;
}

std::span<const CommandEntry> commandTable() {
    static const CommandEntry commands[] = {tableCommandEntry(), chartCommandEntry(), bandsCommandEntry(),
                                            planCommandEntry()};
    return commands;
}

}  // namespace mixchart

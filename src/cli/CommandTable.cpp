/*
 * Assembles the help text of the commands and holds the table through which the command line finds
 * them. Each command's entry function calls commandHelp with its own usage and options, which are
 * set among the blocks that all commands share. commandTable gathers those entries once, and the
 * parser then uses them to match names, print help and declare options.
 */
#include "cli/CommandTable.h"

#include "model/ConversionTypes.h"

namespace mixchart {

namespace {

// The five conversion types as the menu lists them, under --type.
std::string typeHelp() {
    std::string help = "  --type 1..5              the conversion type, as the menu numbers them:\n";
    for (const ConversionType& type : conversionTypes) {
        const std::string_view line = type.menuLine;
        help += "      ";
        // Drops the menu's own indentation so that the lines align under --type. A menuLine needs
        // at least one character that is not a space, or substr would throw.
        help += line.substr(line.find_first_not_of(' '));
        help += '\n';
    }
    return help;
}

// The rest of the mixer's options, as every command takes them, after --fixed.
constexpr std::string_view ordersHelp =
    "  --orders MIN:MAX         the spur orders |N|+|M|, 1 <= MIN < MAX <= 20 (2 <= MIN for\n"
    "                           the difference set)\n"
    "  --box N:M                also |N| <= N and |M| <= M, as a mixer's level table\n"
    "  --products SET           all products (the default) or difference: N and M of\n"
    "                           opposite signs, as the menus\n";

// The level options, as every command takes them.
constexpr std::string_view levelsHelp =
    "  --levels FILE            the mixer's spur levels in dBc by |N| and |M| (see mixchart(1))\n"
    "  --levels-at DBM          the drive the level table was measured at (with --input-level)\n"
    "  --input-level DBM        the drive in use: a level moves by (|N| - 1) dB per dB of the\n"
    "                           difference (with --levels-at)\n"
    "  --floor DBC              leave out every product whose level is below DBC\n";

}  // namespace

const std::string_view fixedFrequencyHelp = "  --fixed out=F|lo=F|in=F  which frequency is fixed, and its value\n";

std::string commandHelp(std::string_view usage, std::string_view options, std::string_view fixedHelp) {
    std::string help(usage);
    help += typeHelp();
    help += fixedHelp;
    help += ordersHelp;
    help += options;
    help += levelsHelp;
    return help;
}

std::span<const CommandEntry> commandTable() {
    // Built on the first call and kept until the program ends, so the returned span and pointers
    // to its entries stay valid. A new command must be added here to be found.
    static const CommandEntry commands[] = {tableCommandEntry(), chartCommandEntry(), bandsCommandEntry(),
                                            planCommandEntry()};
    return commands;
}

}  // namespace mixchart

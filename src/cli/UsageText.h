// The program's help but for what the options' declarations and the commands' entries give:
// the menus' options and each command's synopsis and summary (usageText, CommandTable.h).
#pragma once

#include <string_view>

namespace mixchart {

inline constexpr std::string_view menusSynopsis =
    "usage: mixchart [--printer PATH] [--save-chart FILE] [--export FILE] [--font FILE]\n"
    "                [--keys FILE | --window] [--products difference|all] [--box N:M] [LEVELS]\n";

inline constexpr std::string_view helpSynopsis =
    "       mixchart --help | -h | --version | -V;  mixchart COMMAND --help\n";

inline constexpr std::string_view shapesAndMenus =
    "\n"
    "  MIXER = --type 1..5 --fixed out=F|lo=F|in=F --orders MIN:MAX [--box N:M]\n"
    "          [--products all|difference]  (the commands take all products by default)\n"
    "  LEVELS = --levels FILE [--levels-at DBM --input-level DBM] [--floor DBC]\n"
    "    --levels FILE: the mixer's spur levels in dBc by |N| and |M| (see mixchart(1));\n"
    "    --levels-at, --input-level: the drive of the table and the drive in use, which moves a\n"
    "    product's level by (|N| - 1) dB per dB; --floor: products below it are left out\n"
    "\n"
    "Without a command, the menus:\n";

inline constexpr std::string_view helpAndVersion =
    "  --help, -h         show this help\n"
    "  --version, -V      show the version\n";

}  // namespace mixchart

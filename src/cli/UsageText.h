// The program's help but for the commands' synopses and summaries, which their entries give
// (usageText, CommandTable.h).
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
    "Without a command, the menus:\n"
    "  --printer PATH     printer device or file for reports (default /dev/lp0)\n"
    "  --save-chart FILE  also write each finished chart as a PNG, or SVG for a .svg FILE\n"
    "                     (FILE, FILE-2, ...)\n"
    "  --export FILE      also write each finished table and chart as CSV, or JSON for a\n"
    "                     .json FILE (FILE, FILE-2, ...)\n"
    "  --font FILE        8x14 PSF font for the chart's text (default: a console-setup font)\n"
    "  --keys FILE        headless mode: keys from FILE ('-' for standard input),\n"
    "                     screen snapshots on standard output\n"
    "  --window           the display in a desktop window; PrintScreen or F12 saves it as\n"
    "                     mixchart-N.png, the pointer over a chart names the nearest line\n"
    "  --products SET     difference: N and M of opposite signs (the menus' default);\n"
    "                     all: every product (N, M), sums, harmonics and feedthrough included\n"
    "  --box N:M          only products with |N| <= N and |M| <= M\n";

inline constexpr std::string_view helpAndVersion =
    "  --help, -h         show this help\n"
    "  --version, -V      show the version\n";

}  // namespace mixchart

// The program's help text; each command has its own, beside its options.
#pragma once

#include <string_view>

namespace mixchart {

// One literal built from adjacent pieces, viewed without a copy and shared by every file that
// includes it. Each piece carries its own "\n", the last one too, so the text ends with a complete
// line. MIXER and LEVELS are shorthands spelled out once below the synopsis, so an option changed
// there changes for each command that names them. The product default differs: the menus take
// difference products, the commands all. As an example of the level rule, a product with |N| = 3
// moves 2 dB per dB of drive, so a drive 5 dB lower puts it 10 dB lower, while |N| = 1 stays put.
inline constexpr std::string_view usageText =
    "usage: mixchart [--printer PATH] [--save-chart FILE] [--export FILE] [--font FILE]\n"
    "                [--keys FILE | --window] [--products difference|all] [--box N:M] [LEVELS]\n"
    "       mixchart table MIXER --at F|F,F,...|@FILE --delta D [--format text|csv|json]\n"
    "                      [LEVELS]\n"
    "       mixchart chart MIXER --sweep A:B --delta D [--filter FC:BW1[:BW2]]\n"
    "                      (--output FILE.png|FILE.svg | --format csv|json) [--font FILE]\n"
    "                      [--guard G] [LEVELS]\n"
    "       mixchart bands MIXER --sweep A:B --guard G [--passband L:H] [--format text|csv|json]\n"
    "                      [LEVELS]\n"
    "       mixchart plan --type 1..5 --fixed out=P1:P2|lo=P1:P2|in=P1:P2 --orders MIN:MAX\n"
    "                     [--box N:M] [--products all|difference] --sweep A:B [--sweep A:B ...]\n"
    "                     --guard G [--passband L:H] [LEVELS]\n"
    "                     [--format text|csv|json | --output FILE.svg|FILE.png [--font FILE]]\n"
    "       mixchart --help | -h | --version | -V;  mixchart COMMAND --help\n"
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
    "  --box N:M          only products with |N| <= N and |M| <= M\n"
    "Commands:\n"
    "  table              the single-frequency analysis at F within +-D, at one F or many\n"
    "  chart              the spur chart of the sweep A to B, offsets within +-D\n"
    "  bands              the spur-free bands of the sweep A to B for a guard of +-G, exactly\n"
    "  plan               which fixed frequency from P1 to P2 keeps the sweeps spur-free, exactly\n"
    "  --help, -h         show this help\n"
    "  --version, -V      show the version\n";

}  // namespace mixchart

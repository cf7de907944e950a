// The help texts of the program and of its commands.
#pragma once

#include <string_view>

namespace mixchart {

inline constexpr std::string_view usageText =
    "usage: mixchart [--printer PATH] [--save-chart FILE] [--export FILE] [--font FILE]\n"
    "                [--keys FILE | --window] [--products difference|all] [LEVELS]\n"
    "       mixchart table MIXER --at F --delta D [--format text|csv|json] [LEVELS]\n"
    "       mixchart chart MIXER --sweep A:B --delta D [--filter FC:BW1[:BW2]]\n"
    "                      (--output FILE.png|FILE.svg | --format csv|json) [--font FILE]\n"
    "                      [--guard G] [LEVELS]\n"
    "       mixchart bands MIXER --sweep A:B --guard G [--format text|csv|json] [LEVELS]\n"
    "       mixchart --help | -h | --version | -V;  mixchart COMMAND --help\n"
    "\n"
    "  MIXER = --type 1..5 --fixed out=F|lo=F|in=F --orders MIN:MAX [--products difference|all]\n"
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
    "  --products SET     difference: N and M of opposite signs (the default);\n"
    "                     all: every product (N, M), sums, harmonics and feedthrough included\n"
    "Commands:\n"
    "  table              the single-frequency analysis at F within +-D\n"
    "  chart              the spur chart of the sweep A to B, offsets within +-D\n"
    "  bands              the spur-free bands of the sweep A to B for a guard of +-G\n"
    "  --help, -h         show this help\n"
    "  --version, -V      show the version\n";

inline constexpr std::string_view tableUsageText =
    "usage: mixchart table MIXER --at F --delta D [--format text|csv|json]\n"
    "\n"
    "The spur products whose offset from the operating frequency F lies within +-D.\n"
    "  --type 1..5              the conversion type, as numbered in the menu\n"
    "  --fixed out=F|lo=F|in=F  which frequency is fixed, and its value\n"
    "  --orders MIN:MAX         the spur orders |N|+|M|, 2 <= MIN < MAX <= 20\n"
    "  --products SET           difference (the default) or all products\n"
    "  --at F                   the operating frequency (of the swept port)\n"
    "  --delta D                the largest offset of interest\n"
    "  --format text|csv|json   text: the printer's report (default); csv or json: the rows\n";

inline constexpr std::string_view chartUsageText =
    "usage: mixchart chart MIXER --sweep A:B --delta D [--filter FC:BW1[:BW2]]\n"
    "                      (--output FILE.png|FILE.svg | --format csv|json) [--font FILE]\n"
    "\n"
    "The spur chart: each product's offset against the swept frequency from A to B.\n"
    "  --type 1..5              the conversion type, as numbered in the menu\n"
    "  --fixed out=F|lo=F|in=F  which frequency is fixed, and its value\n"
    "  --orders MIN:MAX         the spur orders |N|+|M|, 2 <= MIN < MAX <= 20\n"
    "  --products SET           difference (the default) or all products\n"
    "  --sweep A:B              the swept axis, A < B\n"
    "  --delta D                the half height of the offset axis\n"
    "  --filter FC:BW1[:BW2]    one or two filter outlines around FC\n"
    "  --output FILE            the chart as a 640x350 PNG, or as SVG for a .svg file\n"
    "  --format csv|json        the drawn lines and their ends instead of a picture\n"
    "  --font FILE              8x14 PSF font for the PNG's text\n"
    "  --guard G                with --format json: also the spur-free bands for a guard of +-G\n";

inline constexpr std::string_view bandsUsageText =
    "usage: mixchart bands MIXER --sweep A:B --guard G [--format text|csv|json] [LEVELS]\n"
    "\n"
    "The spur-free bands of the swept axis A to B: where no product's offset from the wanted\n"
    "frequency lies within +-G (its spur frequency above zero; the wanted product itself aside).\n"
    "The guard moves with the wanted frequency; a chart's filter outline is a fixed pass-band.\n"
    "  --type 1..5              the conversion type, as numbered in the menu\n"
    "  --fixed out=F|lo=F|in=F  which frequency is fixed, and its value\n"
    "  --orders MIN:MAX         the spur orders |N|+|M|, 2 <= MIN < MAX <= 20\n"
    "  --products SET           difference (the default) or all products\n"
    "  --sweep A:B              the swept axis, A < B\n"
    "  --guard G                the half width of the window around the wanted frequency, G >= 0\n"
    "  --format text|csv|json   text: a band a line, FROM TO (default); csv: from,to,width\n";

}  // namespace mixchart

// A filter's mask: its attenuation in dB (positive is attenuated) against frequency, read from a
// CSV file or a Touchstone 1.x two-port file (.s2p). Between points the attenuation is linear in
// frequency; beyond the first and the last point it is that point's.
//
// CSV: '#' as a line's first non-blank character starts a comment, empty lines are ignored, CR LF
// line ends and a leading UTF-8 BOM are accepted; the header freq,attenuation_db, its first comma,
// semicolon or tab the file's separator; then a point a line, the frequency in the program's unit
// and the attenuation, each a decimal number taken exactly.
//
// Touchstone: '!' starts a comment; the option line "# [HZ|KHZ|MHZ|GHZ] [S] [DB|MA|RI] [R n]"
// (defaults GHZ S MA R 50; only S parameters); each record the frequency and S11 S21 S12 S22 as
// pairs, which may go on over further lines; the version 2.0 keywords [Version] 2.0, [Number of
// Ports] 2, [Two-Port Data Order] 21_12|12_21, [Number of Frequencies] n, [Network Data] and [End].
// The frequencies are converted exactly from the file's unit to the program's; the attenuation is
// -S21 in dB: as written for DB, and -20 log10 |S21| (MA) or -10 log10 (re^2 + im^2) (RI) in
// double, taken exactly as that double.
//
// Both: frequencies strictly ascending, at least two points and at most maxMaskPoints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Exact.h"

namespace mixchart {

enum class FrequencyUnit { hz, khz, mhz, ghz };

// Hz, kHz, MHz or GHz, in any case.
std::optional<FrequencyUnit> frequencyUnitOf(std::string_view name);

inline constexpr std::size_t maxMaskPoints = 100000;

struct MaskPoint {
    Rational frequency;
    Rational attenuation;  // dB

    bool operator==(const MaskPoint&) const = default;
};

struct Mask {
    std::vector<MaskPoint> points;  // frequencies strictly ascending
};

// What is wrong with a mask's text, and where: line and 1-based byte column.
struct MaskError {
    int line = 0;
    int column = 0;
    std::string problem;
};

// Whether a mask file is read as Touchstone: its name ends in .s2p, in any case.
bool isTouchstoneName(std::string_view path);

std::variant<Mask, MaskError> parseMask(std::string_view text, bool touchstone, FrequencyUnit unit);

}  // namespace mixchart

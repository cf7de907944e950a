/*
 * Reads an attenuation mask, a list of points of frequency and attenuation, from a two-column text
 * or from a Touchstone two-port file. Both parsers cut the text into lines and the lines into
 * words that remember their columns, so that an error can name its place. Each point goes through
 * one collector, which checks the order and the number of points, and a shared last step refuses a
 * mask that is too short. Numbers are kept as exact rationals; logarithms alone pass through
 * doubles. The Touchstone parser also carries unit, format, column order and a half-filled record
 * from line to line, so settings must come before the data they apply to.
 */
#include "model/Masks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/Decimal.h"
#include "model/MessageText.h"

namespace mixchart {

namespace {

// A word of a line and its 1-based byte column.
struct Word {
    std::string_view text;
    int column;
};

// Changes ASCII letters only, whatever the locale, and leaves the bytes of UTF-8 characters as
// they are.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameWord(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Built by appending, not by concatenation, of which GCC 12's release build warns (-Wrestrict).
std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out += messageText(text);
    out += '\'';
    return out;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// The line's words between blanks (and `separator`, when it is not a blank), each with its column.
std::vector<Word> wordsOf(std::string_view line, char separator = ' ') {
    // Separators in a row count as one and no word is empty. The words are views into the line, so
    // they stay valid as long as the text under it does.
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (blank(line[i]) || line[i] == separator) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i]) && line[i] != separator) ++i;
        words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
    }
    return words;
}

// The lines of the text, without their line ends, numbered from 1.
std::vector<std::string_view> linesOf(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    // An empty text gives no lines, and a line end at the very end adds no empty line after it.
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        // On a last line without a line end, end is already the size, and end + 1 would go past
        // it.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// The exponent of ten of a unit against hertz.
int exponentOf(FrequencyUnit unit) { return 3 * static_cast<int>(unit); }

// The points so far, and what a new one must be.
class Points {
public:
    // Empty when the point is taken; else what is wrong with it.
    std::optional<std::string> add(Rational frequency, Rational attenuation) {
        // Compares exact values, so two frequencies that round to the same double can still
        // ascend; equal ones are refused. A refused point leaves the list as it was.
        if (!points_.empty() && !(points_.back().frequency < frequency)) {
            return "frequencies must ascend, and " + frequencyText(frequency) + " is not above " +
                   frequencyText(points_.back().frequency);
        }
        if (points_.size() == maxMaskPoints) return "more than " + std::to_string(maxMaskPoints) + " points";
        points_.push_back({std::move(frequency), std::move(attenuation)});
        return std::nullopt;
    }
    std::size_t size() const { return points_.size(); }
    // Moves the points out, so it can be called only on a collector that is given up, as
    // finished() does.
    Mask mask() && { return Mask{std::move(points_)}; }

private:
    // The double nearest to it, in the shortest form that reads back to that double.
    static std::string frequencyText(const Rational& value) {
        // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text, nearestDouble(value));
        return std::string(text, written.ptr);
    }
    std::vector<MaskPoint> points_;
};

std::variant<Mask, MaskError> finished(Points points, int lastLine) {
    if (points.size() < 2) return MaskError{lastLine, 1, "a mask needs at least two points"};
    return std::move(points).mask();
}

// Takes frequencies as they are written, without converting a unit. Lines that are blank or start
// with '#' are passed over but still counted, so reported line numbers match the text.
std::variant<Mask, MaskError> parseCsv(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    bool haveHeader = false;
    char separator = ',';
    Points points;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        const std::string_view line = lines[index];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        if (!haveHeader) {
            const std::size_t at = line.find_first_of(",;");
            // The header's choice holds for the whole text. Blanks split words whatever the
            // separator, so with the tab as separator spaces split too.
            separator = at != std::string_view::npos ? line[at] : '\t';
            const std::vector<Word> header = wordsOf(line, separator);
            // The names must match exactly, in lower case, unlike the words of a Touchstone file.
            if (header.size() != 2 || header[0].text != "freq" || header[1].text != "attenuation_db") {
                return MaskError{number, static_cast<int>(first) + 1, "the header must be freq,attenuation_db"};
            }
            haveHeader = true;
            continue;
        }
        const std::vector<Word> cells = wordsOf(line, separator);
        if (cells.size() != 2) {
            // The first word too many, or one past the end of the line, where the missing one
            // would stand.
            const int column = cells.size() > 2 ? cells[2].column : static_cast<int>(line.size()) + 1;
            return MaskError{number, column, "a point is a frequency and an attenuation"};
        }
        std::optional<Rational> values[2];
        for (int i = 0; i < 2; ++i) {
            values[i] = rationalOfDecimal(cells[static_cast<std::size_t>(i)].text);
            if (!values[i]) {
                return MaskError{number, cells[static_cast<std::size_t>(i)].column,
                                 quoted(cells[static_cast<std::size_t>(i)].text) + " is not a decimal number"};
            }
        }
        if (const std::optional<std::string> wrong = points.add(*values[0], *values[1])) {
            return MaskError{number, cells[0].column, *wrong};
        }
    }
    // An error at the end is said on the last line, the first of an empty text.
    const int last = std::max(static_cast<int>(lines.size()), 1);
    if (!haveHeader) return MaskError{last, 1, "the header freq,attenuation_db is missing"};
    return finished(std::move(points), last);
}

// How a pair of numbers gives a parameter: dB and angle, magnitude and angle, or real and
// imaginary part. The angle has no part in an attenuation, so attenuationOf reads the second
// number for ri alone.
enum class SParameterFormat { db, ma, ri };

// log10 of a positive value: of its double, or where that is beyond a double's normal range, of its
// decimal significand plus its exponent, so that every value a file can write has a finite one.
double log10Of(double nearest, const Rational& value) {
    // A double that became 0, subnormal or infinite has lost the value, and its logarithm would be
    // infinite or imprecise.
    if (std::isfinite(nearest) && nearest >= std::numeric_limits<double>::min()) return std::log10(nearest);
    const long exponent = decimalExponent(value);
    // For 3e-400, whose double is 0, this adds log10(3) and -400, about -399.52. The division is
    // exact, so only the significand is rounded.
    return std::log10(Rational(value / powerOfTen(exponent)).get_d()) + static_cast<double>(exponent);
}

// The attenuation of S21, -S21 in dB; nothing when |S21| is 0 (no attenuation is infinite).
std::optional<Rational> attenuationOf(SParameterFormat format, const Rational& a, const Rational& b) {
    switch (format) {
    case SParameterFormat::db: return Rational(-a);
    case SParameterFormat::ma: {
        // Tests the exact value, not its double, so a tiny magnitude such as 1e-400 still has a
        // finite attenuation.
        if (a == 0) return std::nullopt;
        const Rational magnitude = abs(a);
        // A magnitude of 0.5 gives about 6.02 dB. The logarithm must be finite here, since a
        // rational cannot hold an infinity.
        return Rational(-20 * log10Of(magnitude.get_d(), magnitude));
    }
    case SParameterFormat::ri: {
        if (a == 0 && b == 0) return std::nullopt;
        const double re = a.get_d(), im = b.get_d();
        // Works on the squared magnitude, hence 10 and not 20, and needs no square root: 0.6 and
        // 0.8 give 1, which is 0 dB. If the squares leave a double's range, log10Of turns to the
        // exact sum passed beside them.
        return Rational(-10 * log10Of(re * re + im * im, Rational(a * a + b * b)));
    }
    }
    return std::nullopt;
}

std::variant<Mask, MaskError> parseTouchstone(std::string_view text, FrequencyUnit unit) {
    const std::vector<std::string_view> lines = linesOf(text);
    // GHz and magnitude with angle hold when the file has no option line, or for what that line
    // leaves out.
    FrequencyUnit fileUnit = FrequencyUnit::ghz;
    SParameterFormat format = SParameterFormat::ma;
    bool optionsRead = false;
    bool s21First = true;  // [Two-Port Data Order] 21_12
    std::optional<long> frequencies;
    // The numbers of the current record, kept as words so that an error can still quote them and
    // give their columns. A record may run over several lines, and one line may hold more than
    // one.
    std::vector<Word> record;
    int recordLine = 0;
    Points points;
    int number = 0;
    const auto wrongNumber = [](const Word& word) { return quoted(word.text) + " is not a decimal number"; };
    for (std::size_t index = 0; index < lines.size(); ++index) {
        number = static_cast<int>(index) + 1;
        std::string_view line = lines[index];
        // Cuts the comment off the end, which leaves the columns before it unchanged.
        line = line.substr(0, line.find('!'));
        const std::vector<Word> words = wordsOf(line);
        if (words.empty()) continue;
        if (words[0].text.starts_with('#')) {
            if (optionsRead) continue;  // only the first option line counts
            optionsRead = true;
            // The words after the '#', each with its column in the line.
            std::vector<Word> options = wordsOf(line.substr(static_cast<std::size_t>(words[0].column)));
            // The column of '#', counted from 1, is also the offset just after it, so "#GHz" reads
            // like "# GHz". In " # GHz" the '#' is at 2 and the unit at 2 of the rest, so at 4 of
            // the line.
            for (Word& option : options) option.column += words[0].column;
            for (std::size_t i = 0; i < options.size(); ++i) {
                const Word& option = options[i];
                // Options may come in any order, and of two units or two formats the later one
                // holds.
                if (const std::optional<FrequencyUnit> u = frequencyUnitOf(option.text)) {
                    fileUnit = *u;
                } else if (sameWord(option.text, "s")) {
                } else if (sameWord(option.text, "db")) {
                    format = SParameterFormat::db;
                } else if (sameWord(option.text, "ma")) {
                    format = SParameterFormat::ma;
                } else if (sameWord(option.text, "ri")) {
                    format = SParameterFormat::ri;
                } else if (sameWord(option.text, "r")) {
                    // The resistance must be a number but is not used: the attenuation is taken
                    // from S21 as given. The step after this check keeps the number from being
                    // read as an option.
                    if (i + 1 == options.size() || !rationalOfDecimal(options[i + 1].text)) {
                        return MaskError{number, option.column, "R needs the reference resistance after it"};
                    }
                    ++i;
                } else if (sameWord(option.text, "y") || sameWord(option.text, "z") || sameWord(option.text, "g") ||
                           sameWord(option.text, "h")) {
                    return MaskError{number, option.column, "only S parameters are read, not " + quoted(option.text)};
                } else {
                    return MaskError{number, option.column, "unknown option " + quoted(option.text)};
                }
            }
            continue;
        }
        if (words[0].text.starts_with('[')) {
            // A keyword may contain blanks, as [Number of Ports] does, so it is cut from the line
            // up to its ']' and not taken from the words.
            const std::size_t close = line.find(']');
            const std::size_t open = static_cast<std::size_t>(words[0].column) - 1;
            if (close == std::string_view::npos) return MaskError{number, words[0].column, "a keyword lacks its ']'"};
            const std::string_view keyword = line.substr(open, close - open + 1);
            const std::vector<Word> values = wordsOf(line.substr(close + 1));
            const std::string_view value = values.empty() ? std::string_view() : values[0].text;
            // For "[Version] 2.0" the ']' is at offset 8 and the value at column 2 of the rest, so
            // at 8 + 1 + 2 = 11. Without a value it is the place just after the ']'.
            const int valueColumn = static_cast<int>(close) + 1 + (values.empty() ? 1 : values[0].column);
            if (sameWord(keyword, "[version]")) {
                if (value != "2.0") return MaskError{number, valueColumn, "only [Version] 2.0 is read"};
            } else if (sameWord(keyword, "[number of ports]")) {
                if (value != "2") return MaskError{number, valueColumn, "a mask is a two-port: [Number of Ports] 2"};
            } else if (sameWord(keyword, "[two-port data order]")) {
                if (value == "21_12") {
                    s21First = true;
                } else if (value == "12_21") {
                    s21First = false;
                } else {
                    return MaskError{number, valueColumn, "[Two-Port Data Order] is 21_12 or 12_21"};
                }
            } else if (sameWord(keyword, "[number of frequencies]")) {
                const std::optional<Rational> count = rationalOfDecimal(value);
                // A fraction and 0 are refused here; the count itself is compared once all points
                // are read.
                if (!count || count->get_den() != 1 || *count < 1) {
                    return MaskError{number, valueColumn, "[Number of Frequencies] is a whole number"};
                }
                frequencies = count->get_num().fits_slong_p() ? count->get_num().get_si() : -1;
            } else if (sameWord(keyword, "[network data]")) {
            } else if (sameWord(keyword, "[end]")) {
                // Leaves the loop over the lines, so nothing after [End] is read, but the checks
                // after the loop still run.
                break;
            } else {
                return MaskError{number, words[0].column, "unknown keyword " + quoted(keyword)};
            }
            continue;
        }
        for (const Word& word : words) {
            if (record.empty()) recordLine = number;
            record.push_back(word);
            // Nine numbers make a record: the frequency and four pairs.
            if (record.size() < 9) continue;
            std::optional<Rational> values[9];
            for (std::size_t i = 0; i < 9; ++i) {
                // All nine must be numbers, including those of the three parameters that the mask
                // does not use.
                values[i] = rationalOfDecimal(record[i].text);
                if (!values[i])
                    return MaskError{i == 0 ? recordLine : number, record[i].column, wrongNumber(record[i])};
            }
            // After the frequency at 0 and S11 at 1 and 2, S21 is at 3 and 4 in the order 21_12,
            // and at 5 and 6 in the order 12_21.
            const std::size_t s21 = s21First ? 3 : 5;
            const std::optional<Rational> attenuation = attenuationOf(format, *values[s21], *values[s21 + 1]);
            if (!attenuation) return MaskError{number, record[s21].column, "|S21| is 0: an infinite attenuation"};
            // Converts to the caller's unit exactly: 2.4 in a GHz file becomes 2.4 * 10^(9 - 6) =
            // 2400 for MHz.
            Rational frequency = *values[0] * powerOfTen(exponentOf(fileUnit) - exponentOf(unit));
            frequency.canonicalize();
            // A frequency out of order is reported where the record starts, which can be an
            // earlier line than the current one.
            if (const std::optional<std::string> wrong = points.add(std::move(frequency), *attenuation)) {
                return MaskError{recordLine, record[0].column, *wrong};
            }
            record.clear();
        }
    }
    // Numbers left over mean that the text or [End] came in the middle of a record.
    if (!record.empty()) {
        return MaskError{number, record.back().column, "a record needs a frequency and four S-parameter pairs"};
    }
    if (frequencies && static_cast<std::size_t>(*frequencies) != points.size()) {
        return MaskError{number, 1,
                         "[Number of Frequencies] says " + std::to_string(*frequencies) + ", and " +
                             std::to_string(points.size()) + " are given"};
    }
    // An empty text leaves the number at 0, and errors count lines from 1.
    return finished(std::move(points), std::max(number, 1));
}

}  // namespace

std::optional<FrequencyUnit> frequencyUnitOf(std::string_view name) {
    for (const auto& [text, unit] : {std::pair{"hz", FrequencyUnit::hz}, std::pair{"khz", FrequencyUnit::khz},
                                     std::pair{"mhz", FrequencyUnit::mhz}, std::pair{"ghz", FrequencyUnit::ghz}}) {
        // The case does not matter, so the option line's "GHz", "GHZ" and "ghz" are one unit.
        if (sameWord(name, text)) return unit;
    }
    return std::nullopt;
}

bool isTouchstoneName(std::string_view path) {
    // The name must have something before the ending, so ".s2p" alone does not count, while
    // "a.S2P" does.
    return path.size() > 4 && sameWord(path.substr(path.size() - 4), ".s2p");
}

// The unit matters for a Touchstone file alone, whose frequencies are converted to it; those of
// the two-column text must already be in the unit the caller means.
std::variant<Mask, MaskError> parseMask(std::string_view text, bool touchstone, FrequencyUnit unit) {
    return touchstone ? parseTouchstone(text, unit) : parseCsv(text);
}

}  // namespace mixchart

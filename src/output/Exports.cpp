/*
 * Turns spur tables, chart lines, band lists and plans into CSV and JSON, and the bands and plans
 * also into lines for people. A JSON answer is built in order through one JsonText, which keeps
 * track of the commas while helpers append their members. Table rows take another route:
 * TableRowText writes them straight into the output string, inside a frame that JsonText begins
 * and literal text closes. A TableBatchWriter needs begin, then a call of table for each table,
 * then end, on one string. Exact values become the nearest doubles in CSV and JSON but seven
 * significant digits in the plans' text.
 */
#include "output/Exports.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/Cp437.h"
#include "model/Classification.h"
#include "output/ExportNumber.h"

namespace mixchart {

namespace {

// A case without traits gives an empty name instead of failing, so the JSON keeps its "fixed"
// member in every answer.
std::string_view fixedName(FixedCase fixedCase) {
    const FixedCaseTraits* traits = traitsOf(fixedCase);
    return traits != nullptr ? traits->port : "";
}

// A JSON string: quotes, backslashes and control characters escaped.
void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            // Bytes of 0x80 and above, as in UTF-8 text, pass through unchanged. The test above
            // casts to unsigned char because a signed char would make them negative, and so below
            // 0x20.
            out += c;
        }
    }
    out += '"';
}

// JSON written in order: keys and strings escaped, numbers in the exports' form.
class JsonText {
public:
    // Neither writes a comma nor changes first_, so the caller answers for the commas on both
    // sides of the text.
    JsonText& raw(std::string_view text) {
        out_ += text;
        return *this;
    }
    // A key takes the comma before its member, and its value must then take none. After another
    // member, key("n").integer(3) appends ,"n":3 and leaves first_ false for the next member.
    JsonText& key(std::string_view name) {
        separate();
        appendJsonString(out_, name);
        out_ += ':';
        first_ = true;  // the value follows without a comma
        return *this;
    }
    // The overload decides the digits. A single 0.1 is written as 0.1; widened to double first,
    // the same value would come out as 0.10000000149011612. Pass singles as float and exact
    // answers as double.
    JsonText& number(float value) {
        separate();
        appendNumber(out_, value);
        return *this;
    }
    JsonText& number(double value) {
        separate();
        appendNumber(out_, value);
        return *this;
    }
    JsonText& integer(int value) {
        separate();
        out_ += std::to_string(value);
        return *this;
    }
    JsonText& null() {
        separate();
        out_ += "null";
        return *this;
    }
    JsonText& boolean(bool value) {
        separate();
        out_ += value ? "true" : "false";
        return *this;
    }
    JsonText& string(std::string_view text) {
        separate();
        appendJsonString(out_, text);
        return *this;
    }
    // Inside a new bracket nothing precedes the first element, so first_ is set again after the
    // bracket itself has taken its comma.
    JsonText& open(char bracket) {
        separate();
        out_ += bracket;
        first_ = true;
        return *this;
    }
    // One flag serves any depth of nesting without a stack: once a bracket closes, the enclosing
    // one holds at least that element, so first_ must be false there. This also holds for an empty
    // list, where open left it true.
    JsonText& close(char bracket) {
        out_ += bracket;
        first_ = false;
        return *this;
    }
    // Moves the text out, so this or unfinished() has to be the last call on the writer.
    std::string finish() { return std::move(out_) + '\n'; }
    // The text so far, to be continued by hand.
    std::string unfinished() { return std::move(out_); }

private:
    // Called before each value and each key. It writes a comma unless first_ says that the
    // position is the start of the text, just after an opening bracket or just after a key, and
    // then clears the flag for what comes next.
    void separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string out_;
    bool first_ = true;
};

// With a level table: the level, null where the product has none.
void levelJson(JsonText& json, const MixerDescription& mixer, const std::optional<float>& level) {
    if (!mixer.levels) return;
    json.key("level");
    level ? json.number(*level) : json.null();
}

// The mixer; what it says of the fixed frequency written by `fixed()` after the case; its orders
// as `Number`s: the mixer's singles, or the doubles nearest to an exact answer's inputs.
template <typename Number, typename Fixed>
void mixerObjectWith(JsonText& json, const MixerDescription& mixer, Fixed&& fixed, Number minOrder, Number maxOrder) {
    json.open('{');
    json.key("type").integer(static_cast<int>(mixer.conversionType));
    json.key("fixed").string(fixedName(mixer.fixedCase));
    // The callback must write a whole member, key included: "freq" with one number for a given
    // fixed frequency, or "vary" with two for a plan that searches a range. Writing only a value
    // here would break the object.
    fixed();
    json.key("orders").open('[').number(minOrder).number(maxOrder).close(']');
    if (mixer.box) json.key("box").open('[').integer(mixer.box->n).integer(mixer.box->m).close(']');
    json.key("products").string(mixer.products == ProductSet::all ? "all" : "difference");
    // The levels the answer was made with: the file as given, the drives and the floor given.
    if (mixer.levels) {
        // The drives and the floor appear only when they were given; an absent one leaves out its
        // key and is not written as null.
        json.key("levels").open('{');
        json.key("file").string(mixer.levels->file);
        if (mixer.levels->levelsAt) json.key("at").number(*mixer.levels->levelsAt);
        if (mixer.levels->inputLevel) json.key("input").number(*mixer.levels->inputLevel);
        if (mixer.levels->floor) json.key("floor").number(*mixer.levels->floor);
        json.close('}');
    }
    json.close('}');
}

// The same as the member "mixer".
template <typename Number, typename Fixed>
void mixerJsonWith(JsonText& json, const MixerDescription& mixer, Fixed&& fixed, Number minOrder, Number maxOrder) {
    json.key("mixer");
    mixerObjectWith(json, mixer, fixed, minOrder, maxOrder);
}

// The mixer with its fixed frequency.
template <typename Number>
void mixerJson(JsonText& json, const MixerDescription& mixer, Number freq, Number minOrder, Number maxOrder) {
    // The lambda refers to the local freq, which is sound because mixerObjectWith calls it before
    // returning and does not keep it.
    mixerJsonWith(
        json, mixer, [&] { json.key("freq").number(freq); }, minOrder, maxOrder);
}

void mixerJson(JsonText& json, const MixerDescription& mixer) {
    // Number is deduced from all three values, so they must have one type. These are the mixer's
    // own values, while the answers computed exactly call the other overload with doubles.
    mixerJson(json, mixer, fixedFrequencyOf(mixer), mixer.minOrder, mixer.maxOrder);
}

// The comma comes first, so this can write any column of a row but the first.
void csvNumber(std::string& out, float value) {
    out += ',';
    appendNumber(out, value);
}

// With a level table: the level column, empty where the product has no level.
void csvLevel(std::string& out, const MixerDescription& mixer, const std::optional<float>& level) {
    if (!mixer.levels) return;
    // The comma is written even when the product has no level, so that each row keeps as many
    // columns as the header that levelHeader completes.
    out += ',';
    if (level) appendNumber(out, *level);
}

// Also ends the header line, so nothing may be added to a header after it. It must test the same
// condition as csvLevel and rowTail, or headers and rows would differ in their number of columns.
std::string_view levelHeader(const MixerDescription& mixer) { return mixer.levels ? ",level\n" : "\n"; }

void bandListJson(JsonText& json, const std::vector<Band>& bands) {
    json.key("bands").open('[');
    for (const Band& band : bands) {
        json.open('{');
        json.key("from").number(nearestDouble(band.from));
        json.key("to").number(nearestDouble(band.to));
        json.close('}');
    }
    json.close(']');
}

// The exact answers' guard, and their passband when there is one.
void guardJson(JsonText& json, const Rational& guard, const std::optional<Passband>& passband) {
    json.key("guard").number(nearestDouble(guard));
    if (passband) {
        json.key("passband").open('[').number(nearestDouble(passband->low)).number(nearestDouble(passband->high));
        json.close(']');
    }
}

// Margins in dB: the limit, the level of unlisted products and the masks' files as given.
void decibelsJson(JsonText& json, const std::optional<DecibelInputs>& decibels) {
    if (!decibels) return;
    json.key("limit").number(nearestDouble(decibels->limit));
    json.key("unlisted").number(nearestDouble(decibels->unlisted));
    if (!decibels->maskFiles.empty()) {
        json.key("masks").open('[');
        for (const std::string& file : decibels->maskFiles) json.string(file);
        json.close(']');
    }
}

// An exact value as the double nearest to it.
void appendExact(std::string& out, const Rational& value) { appendNumber(out, nearestDouble(value)); }

// A plan's number as its text writes it, for people: the exact value rounded to 7 significant
// digits (an exact half to the even neighbour), as printf's %.7g writes a number.
std::string exactText(const Rational& value) {
    // Zero has no leading digit to scale by, so it is answered before the exponent is asked for.
    if (value == 0) return "0";
    const Rational magnitude = abs(value);
    long e = decimalExponent(magnitude);
    constexpr long precision = 7;
    // Shifts the value so that its whole part has exactly seven digits. For 74/3 the exponent is 1
    // and the factor 10^5, giving 2466666.66...; the floor 2466666 leaves 2/3, which rounds it up
    // to 2466667, written below as 24.66667.
    const Rational scaled = magnitude * powerOfTen(precision - 1 - e);
    mpz_class digits;
    mpz_fdiv_q(digits.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    // The remainder is compared exactly, so a tie is a real tie. 1.0000005 scales to 1000000.5 and
    // stays at the even 1000000, written 1; 1.0000015 scales to 1000001.5 and goes up to 1000002,
    // written 1.000002.
    const int half = cmp(Rational(scaled - Rational(digits)), Rational(1, 2));
    if (half > 0 || (half == 0 && mpz_odd_p(digits.get_mpz_t()) != 0)) ++digits;
    // This has to come before the choice of notation, because the exponent may grow out of the
    // plain range. 9999999.6 rounds to 10000000, which becomes 1000000 with e = 7, and is
    // therefore written 1e+07.
    if (digits == powerOfTen(precision).get_num()) {  // rounded up to the next power of ten
        digits /= 10;
        ++e;
    }
    const std::string all = digits.get_str();
    // Applied only to digits after the point. Trimming the whole part as well would turn 100, held
    // as 1000000 with e = 2, into 1.
    const auto trimmed = [](std::string text) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        return text;
    };
    std::string out = value < 0 ? "-" : "";
    if (e >= -4 && e < precision) {
        if (e >= 0) {
            // With e = 6 the fraction starts at position 7, the end of the digits; substr allows
            // that and gives an empty fraction, so no point is written.
            const std::string fraction = trimmed(all.substr(static_cast<std::size_t>(e) + 1));
            out += all.substr(0, static_cast<std::size_t>(e) + 1);
            if (!fraction.empty()) out += "." + fraction;
        } else {
            // All seven digits lie after the point, behind -e - 1 zeros: 0.00123 has e = -3 and
            // digits 1230000, so two zeros and then 123.
            out += "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + trimmed(all);
        }
        return out;
    }
    const std::string fraction = trimmed(all.substr(1));
    out += all.substr(0, 1);
    if (!fraction.empty()) out += "." + fraction;
    const long exponent = e < 0 ? -e : e;
    // The exponent always has a sign and at least two digits, as in 1e-05 or 1.5e+12.
    out += std::string("e") + (e < 0 ? "-" : "+") + (exponent < 10 ? "0" : "") + std::to_string(exponent);
    return out;
}

// A limiting product; in dB with its level as the margins take it.
void planLimitJson(JsonText& json, const std::optional<ClosingProduct>& limit, const MixerDescription& mixer,
                   const PlanInputs& inputs) {
    // Writes a value only, so the caller must have written the key just before. An end that no
    // product closes becomes null, which keeps the key present.
    if (!limit) {
        json.null();
        return;
    }
    json.open('{');
    json.key("n").integer(limit->product.n);
    json.key("m").integer(limit->product.m);
    json.key("sweep").integer(limit->sweep);
    json.key("rule").string(namesOf(limit->rule).name);
    if (inputs.decibels) {
        json.key("level").number(nearestDouble(decibelLevelOf(mixer, *inputs.decibels, limit->product)));
    }
    json.close('}');
}

void csvLimit(std::string& out, const std::optional<ClosingProduct>& limit) {
    if (!limit) {
        // Four commas stand for four empty columns: n, m, sweep and rule. Each column brings its
        // own leading comma, as in the filled case below, so the caller adds none before the call.
        out += ",,,,";
        return;
    }
    out += ',' + std::to_string(limit->product.n) + ',' + std::to_string(limit->product.m) + ',' +
           std::to_string(limit->sweep) + ',';
    out += namesOf(limit->rule).name;
}

// The fixed frequency that the plan chooses, in words.
std::string_view fixedWords(FixedCase fixedCase) {
    const FixedCaseTraits* traits = traitsOf(fixedCase);
    return traits != nullptr ? traits->words : "fixed frequency";
}

std::string limitText(const ClosingProduct& limit) {
    std::string text = "N=" + std::to_string(limit.product.n) + " M=" + std::to_string(limit.product.m) + " sweep " +
                       std::to_string(limit.sweep) + ' ';
    text += namesOf(limit.rule).name;
    return text;
}

// A margin and what limits it, as the best plan's and a checked plan's lines say them: in dB with
// the unit and the limiting product's level.
std::string limitedText(const MixerDescription& mixer, const PlanInputs& inputs, const PlanMargin& margin) {
    // The level is looked up again from the product, not taken from the margin, so inputs must be
    // the same ones that the plan was made with.
    std::string text = "margin " + exactText(margin.margin);
    if (inputs.decibels) text += " dB";
    text += ", limited by " + limitText(margin.limit);
    if (inputs.decibels) {
        text += " (level " + exactText(decibelLevelOf(mixer, *inputs.decibels, margin.limit.product)) + " dBc)";
    }
    return text;
}

// What closes a zone at one end: its product, else the asked range's end, else the end of the
// admissible plans.
std::string zoneEndText(const std::optional<ClosingProduct>& limit, const Rational& at, const PlanInputs& inputs) {
    // The order of the tests matters: a product that closes the zone exactly at the end of the
    // range is named in preference to the range. The comparisons are exact, and when both ends of
    // the range are the same value, P1 is the answer for it.
    if (limit) return limitText(*limit);
    if (at == inputs.fixedMin) return "P1";
    if (at == inputs.fixedMax) return "P2";
    return "no plan";
}

// A margin that is absent means that nothing limits the zone, not that the margin is unknown; the
// JSON writes null and the CSV an empty field for it.
std::string marginText(const std::optional<Rational>& margin) { return margin ? exactText(*margin) : "infinite"; }

// Rows as a table: each column as wide as its widest cell, the first `numbers` columns
// right-aligned and the others left-aligned, two spaces between columns and none after the last.
template <std::size_t columns>
std::string alignedTable(const std::vector<std::array<std::string, columns>>& rows, std::size_t numbers) {
    // Widths count bytes, so columns line up only for text with one byte to a character. They
    // start at zero and grow over all rows, the heading included, before anything is written.
    std::array<std::size_t, columns> widths{};
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < columns; ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < columns; ++c) {
            // Never a negative count, since the column's width is the largest size found in it. A
            // numeric column holding 12.5 and 9 writes the 9 behind three spaces.
            const std::string padding(widths[c] - row[c].size(), ' ');
            if (c > 0) out += "  ";
            if (c < numbers) out += padding;
            out += row[c];
            // A left-aligned last column is left unpadded, which keeps spaces off the line's end.
            // When all columns are right-aligned, their text ends the line in any case.
            if (c >= numbers && c + 1 < columns) out += padding;
        }
        out += '\n';
    }
    return out;
}

// The zones as a table: the heading and a line per zone, the numbers right-aligned, the ends'
// products left-aligned, two spaces between columns and none after the last.
std::string zoneTable(const PlanInputs& inputs, const std::vector<PlanZone>& zones) {
    // The numeric columns have to come first, since alignedTable takes only how many there are. A
    // new column changes both constants, the heading and the row below together.
    constexpr std::size_t columns = 7, numbers = 5;
    std::vector<std::array<std::string, columns>> rows = {
        {"FROM", "TO", "WIDTH", inputs.decibels ? "MARGIN DB" : "MARGIN", "AT", "CLOSED BELOW BY", "CLOSED ABOVE BY"}};
    for (const PlanZone& zone : zones) {
        // The width is taken from the exact ends and rounded once, so it may differ in the last
        // digit from the printed ones: a zone from 1/3 to 2/3 prints 0.3333333, 0.6666667 and the
        // width 0.3333333, not 0.3333334.
        rows.push_back({exactText(zone.from), exactText(zone.to), exactText(zone.to - zone.from),
                        marginText(zone.margin), exactText(zone.at), zoneEndText(zone.fromLimit, zone.from, inputs),
                        zoneEndText(zone.toLimit, zone.to, inputs)});
    }
    return alignedTable(rows, numbers);
}

// The wanted plan's other frequencies at the best P, a line a sweep: "at fixed output 24.66667:
// LO 168.6667 to 172.6667, input 144 to 148 (sweep 1)", the ports in the order LO, input, output
// but the fixed one.
std::string portsText(const MixerDescription& mixer, const Rational& at, const std::vector<PlanBest::Ports>& all) {
    std::string out;
    for (std::size_t s = 0; s < all.size(); ++s) {
        const PlanBest::Ports& ports = all[s];
        // A null name marks the port that the mixer holds fixed, already named at the start of the
        // line. The array points into ports and copies no rationals, so it must not outlive this
        // pass of the loop.
        const std::pair<const char*, const std::pair<Rational, Rational>*> named[] = {
            {mixer.fixedCase == FixedCase::fixedLoDown || mixer.fixedCase == FixedCase::fixedLoUp ? nullptr : "LO",
             &ports.lo},
            {mixer.fixedCase == FixedCase::fixedInput ? nullptr : "input", &ports.input},
            {mixer.fixedCase == FixedCase::fixedOutput ? nullptr : "output", &ports.output}};
        out += "at " + std::string(fixedWords(mixer.fixedCase)) + ' ' + exactText(at) + ':';
        // The first port written follows the colon after a space and the others follow a comma. It
        // changes only when a port is written, so a skipped LO at the front leaves no stray comma.
        const char* separator = " ";
        for (const auto& [name, range] : named) {
            if (name == nullptr) continue;
            out += separator + std::string(name) + ' ' + exactText(range->first) + " to " + exactText(range->second);
            separator = ", ";
        }
        out += " (sweep " + std::to_string(s + 1) + ")\n";
    }
    return out;
}

// The best plan's line: the best P with its margin and limit ("approaching" the P that is no
// plan, where the margin is only approached); where the margin is +infinity, the lowest P where
// nothing can count.
std::string bestText(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan) {
    // Without a zone the plan still has a best point, but some product counts there, and the
    // heading says so.
    std::string out = plan.zones.empty() ? "best plan (least bad): " : "best plan: ";
    const std::string_view fixed = fixedWords(mixer.fixedCase);
    // An absent best does not mean failure here: it is the case where no product limits the
    // margin, handled below.
    if (plan.best) {
        if (plan.best->open) out += "approaching ";
        out += std::string(fixed) + ' ' + exactText(plan.best->at) + ", " +
               limitedText(mixer, inputs, plan.best->margin) + '\n';
        out += portsText(mixer, plan.best->at, plan.best->ports);
        return out;
    }
    // Takes the first zone without a margin, so the frequency it names is the lowest one only
    // while the zones are in rising order. If no zone qualifies, the line still says that the
    // margin is infinite, without a frequency.
    const auto unlimited =
        std::find_if(plan.zones.begin(), plan.zones.end(), [](const PlanZone& zone) { return !zone.margin; });
    if (unlimited != plan.zones.end()) out += std::string(fixed) + ' ' + exactText(unlimited->at) + ", ";
    return out + "margin infinite: no product can count\n";
}

}  // namespace

std::string lineLabel(std::size_t index) {
    std::string label;
    // A code of 0 means that there is no label character for this index, and the label stays
    // empty. The others are code page 437 characters, turned into UTF-8 for the exports.
    if (const std::uint8_t code = lineLabelCharacter(index); code != 0) appendUtf8(label, cp437ToUnicode(code));
    return label;
}

namespace {

// The highest |N| or |M| of a product: the highest spur order.
constexpr int highestOrder = 20;
// 41 x 41 = 1681 slots, one for each N and M from -20 to 20. That is few enough for a position
// among the kept texts to fit the std::int16_t in slots_, with -1 left over to mean none.
constexpr int productSlots = (2 * highestOrder + 1) * (2 * highestOrder + 1);

// Has no line end: levelHeader adds the level column, if any, and the newline. A batch writes
// "at," in front of it.
constexpr std::string_view tableCsvHeader = "n,m,offset,crossing,spur_freq,kind";

// Writes no closing null and checks no room, so the caller's buffer must be large enough;
// longestPiece is the bound for one part of a row.
char* put(char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); }

// Twelve characters hold any 32-bit int, the longest being -2147483648 with eleven.
char* putInteger(char* at, int value) { return std::to_chars(at, at + 12, value).ptr; }

// A table row in three parts around its offset and its spur frequency, each written at `at` and
// the end of it returned. The head: N and M (JSON: up to the offset's key).
char* rowHead(char* at, TableForm form, SpurProduct product) {
    // Nothing in the head depends on the offset, which lets it be made once for a product and used
    // again. It ends just where the offset goes: for N = 2 and M = -1, at "2,-1," in CSV and after
    // the colon of "offset" in JSON.
    if (form == TableForm::csv) {
        at = putInteger(at, product.n);
        *at++ = ',';
        at = putInteger(at, product.m);
        *at++ = ',';
        return at;
    }
    at = put(at, R"({"n":)");
    at = putInteger(at, product.n);
    at = put(at, R"(,"m":)");
    at = putInteger(at, product.m);
    return put(at, R"(,"offset":)");
}

// The middle: the crossing.
char* rowMiddle(char* at, TableForm form, float crossing) {
    if (form == TableForm::csv) {
        *at++ = ',';
        at = writeNumber(at, crossing);
        *at++ = ',';
        return at;
    }
    at = put(at, R"(,"crossing":)");
    at = writeNumber(at, crossing);
    return put(at, R"(,"spur_freq":)");
}

// The tail: the kind (whose names need no escaping) and, with a level table, the level.
char* rowTail(char* at, TableForm form, const MixerDescription& mixer, const SpurTableRow& row) {
    // The kind depends on the mixer and the product but not on the table, so the tail may be kept
    // along with the other parts.
    const std::string_view kind = kindName(classify(mixer, row.product));
    if (form == TableForm::csv) {
        *at++ = ',';
        at = put(at, kind);
        if (mixer.levels) {
            *at++ = ',';
            // A product without a level leaves the CSV field empty after its comma, where the JSON
            // branch writes null.
            if (row.level) at = writeNumber(at, *row.level);
        }
        *at++ = '\n';
        return at;
    }
    at = put(at, R"(,"kind":")");
    at = put(at, kind);
    *at++ = '"';
    if (mixer.levels) {
        at = put(at, R"(,"level":)");
        at = row.level ? writeNumber(at, *row.level) : put(at, "null");
    }
    *at++ = '}';
    return at;
}

// The most characters of a piece (the JSON tail with the longest kind and a level has 49), and of
// a whole row but its first column.
constexpr std::size_t longestPiece = 64;
// Head, middle and tail with the offset and the spur frequency between them: 3 x 64 + 2 x 16 = 224
// characters. The batch's first column and the comma between JSON rows are counted separately in
// append.
constexpr std::size_t longestRow = 3 * longestPiece + 2 * longestSingleText;

}  // namespace

TableRowText::TableRowText(const MixerDescription& mixer, TableForm form, Reuse reuse)
    : mixer_(mixer), form_(form), reuse_(reuse) {
    // Only a writer that keeps texts needs the slots, so productTextOf, which indexes them, must
    // not be called on one made with Reuse::none.
    if (reuse_ == Reuse::productTexts) slots_.assign(productSlots, -1);
}

// Remembers the crossing and the level along with the texts made from them, so that productTextOf
// can tell when a later row no longer matches and has them made again.
void TableRowText::make(ProductText& product, const SpurTableRow& row) const {
    product.made = true;
    product.crossing = row.crossing;
    product.level = row.level;
    char text[longestPiece];
    // Each pair of pointers forms a view from the start of text to the end that the part's writer
    // returns. assign copies the characters out, which is why the next part can use the same
    // buffer.
    product.head.assign({text, rowHead(text, form_, row.product)});
    product.middle.assign({text, rowMiddle(text, form_, row.crossing)});
    product.tail.assign({text, rowTail(text, form_, mixer_, row)});
}

void TableRowText::ShortText::assign(std::string_view text) {
    // Checks no length: the text must fit the array. What lies beyond the new size is left as it
    // was, since readers go by size.
    std::copy(text.begin(), text.end(), bytes.begin());
    size = text.size();
}

const TableRowText::ProductText& TableRowText::productTextOf(const SpurTableRow& row) {
    const int n = row.product.n, m = row.product.m;
    // Products beyond the slots share other_, made anew for each row, so they cost more but are
    // written just the same. The reference returned is to be used before the next call, which may
    // overwrite other_ or grow productTexts_.
    if (std::abs(n) > highestOrder || std::abs(m) > highestOrder) {
        make(other_, row);
        return other_;
    }
    // Shifts both numbers to 0 .. 40 and counts row by row: N = 2, M = -1 gives 22 x 41 + 19 =
    // 921. The largest, N = M = 20, gives 1680, the last slot. Without the range test above, other
    // products would land on a wrong slot or outside.
    std::int16_t& slot =
        slots_[static_cast<std::size_t>((n + highestOrder) * (2 * highestOrder + 1) + m + highestOrder)];
    if (slot < 0) {
        // The size before the new entry is added is the position that the entry will have, so the
        // slot must be set first. Entries are made only for products that turn up.
        slot = static_cast<std::int16_t>(productTexts_.size());
        productTexts_.emplace_back();
    }
    ProductText& product = productTexts_[static_cast<std::size_t>(slot)];
    // A product's crossing and level are the same in every table of a mixer; rows that say
    // otherwise are written as they are.
    if (!product.made || !(product.crossing == row.crossing) || product.level != row.level) make(product, row);
    return product;
}

void TableRowText::append(std::string& out, const std::vector<SpurTableRow>& rows, std::optional<float> at) {
    ShortText first;
    // The batch's first column is the same for all rows of a table, so it is formatted once, with
    // its comma, and copied in front of each row.
    if (at) {
        char* end = writeNumber(first.bytes.data(), *at);
        *end++ = ',';
        first.size = static_cast<std::size_t>(end - first.bytes.data());
    }
    // Each row is written in place, in room made for the longest row there can be, and for the
    // rows after it as long as the longest so far, made at once. A kept piece is copied at its
    // fixed length and the end moved on by its own, which that room allows; out has its length
    // again at the end.
    const std::size_t most = 1 + ShortText::room + longestRow;
    const auto copied = [](const ShortText& piece, char* to) {
        // Copying a constant number of bytes is cheaper than copying a varying one. The leftovers
        // past piece.size do no harm: the next text starts at to + piece.size and writes over
        // them, or the resize at the end cuts them off.
        std::memcpy(to, piece.bytes.data(), ShortText::room);
        return to + piece.size;
    };
    std::size_t used = out.size();
    const bool commas = form_ == TableForm::json;
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        // The guess from longestWritten_ usually spares a resize at each row: with a longest row
        // of 60 characters and 100 rows to go, 6000 are added beyond the room for one longest row.
        // If the guess is too small, the test fires again, so correctness does not rest on it. The
        // value is kept between calls, so later tables profit from earlier ones.
        if (out.size() - used < most)
            out.resize(used + most + longestWritten_ * static_cast<std::size_t>(rows.end() - row));
        // Taken afresh for each row, because the resize may have moved the string's storage and
        // left older pointers dangling.
        char* text = out.data() + used;
        // JSON rows need a comma between them but none before the first. A CSV row ends in its own
        // newline, written by rowTail.
        if (commas && row != rows.begin()) *text++ = ',';
        text = copied(first, text);
        // Both branches write the same characters. With reuse, only the offset and the spur
        // frequency are formatted for each row, and the three parts around them are copied from
        // the product's kept texts.
        if (reuse_ == Reuse::productTexts) {
            const ProductText& product = productTextOf(*row);
            text = copied(product.head, text);
            text = writeNumber(text, row->offset);
            text = copied(product.middle, text);
            text = writeNumber(text, row->spurFreq);
            text = copied(product.tail, text);
        } else {
            text = rowHead(text, form_, row->product);
            text = writeNumber(text, row->offset);
            text = rowMiddle(text, form_, row->crossing);
            text = writeNumber(text, row->spurFreq);
            text = rowTail(text, form_, mixer_, *row);
        }
        // Kept as an index and not as a pointer, so it stays valid over the next row's resize.
        const std::size_t end = static_cast<std::size_t>(text - out.data());
        longestWritten_ = std::max(longestWritten_, end - used);
        used = end;
    }
    // Removes the room made in advance. Until this line runs, out ends in filler, so it must not
    // be read before.
    out.resize(used);
}

std::string tableCsv(const MixerDescription& mixer, const std::vector<SpurTableRow>& rows) {
    std::string out(tableCsvHeader);
    out += levelHeader(mixer);
    // A single table is written without the 1681 slots, which pay off only where products return
    // in table after table.
    TableRowText(mixer, TableForm::csv, TableRowText::Reuse::none).append(out, rows);
    return out;
}

std::string tableJson(const MixerDescription& mixer, float at, float delta, const std::vector<SpurTableRow>& rows) {
    JsonText json;
    json.open('{');
    mixerJson(json, mixer);
    json.key("at").number(at);
    json.key("delta").number(delta);
    json.key("rows").open('[');
    // From here the commas are no longer JsonText's business: append writes those between the
    // rows, and the literal below closes the list and the outer object that were opened above.
    std::string out = json.unfinished();
    TableRowText(mixer, TableForm::json, TableRowText::Reuse::none).append(out, rows);
    out += "]}\n";
    return out;
}

TableBatchWriter::TableBatchWriter(const MixerDescription& mixer, float delta, TableForm form)
    : mixer_(mixer), delta_(delta), form_(form), rows_(mixer, form, TableRowText::Reuse::productTexts) {}

// Writes only what precedes the first table and leaves first_ alone, so one writer serves one
// batch; for another, make a new one.
void TableBatchWriter::begin(std::string& out) const {
    if (form_ == TableForm::csv) {
        out += "at,";
        out += tableCsvHeader;
        out += levelHeader(mixer_);
        return;
    }
    JsonText json;
    json.open('{');
    mixerJson(json, mixer_);
    json.key("delta").number(delta_);
    json.key("tables").open('[');
    out += json.unfinished();
}

void TableBatchWriter::table(std::string& out, float at, const std::vector<SpurTableRow>& rows) {
    if (form_ == TableForm::csv) {
        // In CSV a batch is one long table, each row led by the value of `at`, so there is nothing
        // to separate one table from the next.
        rows_.append(out, rows, at);
        return;
    }
    // The writer needs its own flag here, because the JsonText that opened "tables" is gone by the
    // time the first table arrives.
    if (!first_) out += ',';
    first_ = false;
    out += R"({"at":)";
    appendNumber(out, at);
    out += R"(,"rows":[)";
    rows_.append(out, rows);
    out += "]}";
}

void TableBatchWriter::end(std::string& out) const {
    // Closes the list and the object that begin opened. A batch without tables is still valid
    // JSON, with an empty list.
    if (form_ == TableForm::json) out += "]}\n";
}

std::string chartCsv(const MixerDescription& mixer, const std::vector<ChartLine>& lines) {
    std::string out = "label,n,m,freq1,offset1,freq2,offset2,kind";
    out += levelHeader(mixer);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ChartLine& line = lines[i];
        // The label comes from the line's position, not from its product, so reordering the lines
        // relabels them. To agree with chartJson, both must be given the lines in one order.
        out += lineLabel(i) + ',' + std::to_string(line.product.n) + ',' + std::to_string(line.product.m);
        csvNumber(out, line.segment.first.freq);
        csvNumber(out, line.segment.first.offset);
        csvNumber(out, line.segment.second.freq);
        csvNumber(out, line.segment.second.offset);
        out += ',';
        out += kindName(classify(mixer, line.product));
        csvLevel(out, mixer, line.level);
        out += '\n';
    }
    return out;
}

std::string chartJson(const MixerDescription& mixer, const ChartAxes& axes, const std::optional<ChartFilters>& filters,
                      const std::vector<ChartLine>& lines, const std::optional<GuardBands>& bands) {
    JsonText json;
    json.open('{');
    mixerJson(json, mixer);
    json.key("sweep").open('[').number(axes.plotMinFreq).number(axes.plotMaxFreq).close(']');
    json.key("delta").number(axes.deltaLimit);
    // A chart without filters has no "filter" member at all, in contrast to a missing level, which
    // is written as null.
    if (filters) {
        json.key("filter").open('{');
        json.key("center").number(filters->center);
        json.key("bw").open('[');
        for (const float bandwidth : filters->bandwidths) json.number(bandwidth);
        json.close(']').close('}');
    }
    json.key("lines").open('[');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ChartLine& line = lines[i];
        json.open('{');
        json.key("label").string(lineLabel(i));
        json.key("n").integer(line.product.n);
        json.key("m").integer(line.product.m);
        json.key("freq1").number(line.segment.first.freq);
        json.key("offset1").number(line.segment.first.offset);
        json.key("freq2").number(line.segment.second.freq);
        json.key("offset2").number(line.segment.second.offset);
        json.key("kind").string(kindName(classify(mixer, line.product)));
        levelJson(json, mixer, line.level);
        json.close('}');
    }
    json.close(']');
    // The guard is written together with the bands, even where no band was found, so an empty list
    // can be told from bands that were not asked for.
    if (bands) {
        json.key("guard").number(nearestDouble(bands->guard));
        bandListJson(json, bands->bands);
    }
    json.close('}');
    return json.finish();
}

std::string bandsText(const std::vector<Band>& bands) {
    std::string out;
    for (const Band& band : bands) {
        // Written as the shortest form of the nearest double, not through exactText, so these
        // numbers read back to the same doubles, unlike the plans' text.
        appendNumber(out, nearestDouble(band.from));
        out += ' ';
        appendNumber(out, nearestDouble(band.to));
        out += '\n';
    }
    return out;
}

std::string bandsCsv(const std::vector<Band>& bands) {
    std::string out = "from,to,width\n";
    for (const Band& band : bands) {
        appendNumber(out, nearestDouble(band.from));
        out += ',';
        appendNumber(out, nearestDouble(band.to));
        out += ',';
        // Subtracted exactly and rounded afterwards. A band from 1/10 to 3/10 gets the width 0.2,
        // where subtracting the two doubles would give 0.19999999999999998.
        appendNumber(out, nearestDouble(band.to - band.from));
        out += '\n';
    }
    return out;
}

std::string bandsJson(const MixerDescription& mixer, const BandInputs& inputs, const std::vector<Band>& bands) {
    JsonText json;
    json.open('{');
    // The frequency and orders come from the exact inputs and not from the mixer's own fields, so
    // the JSON shows what the answer was computed with, in double precision.
    mixerJson(json, mixer, nearestDouble(inputs.fixed), nearestDouble(inputs.minOrder), nearestDouble(inputs.maxOrder));
    json.key("sweep")
        .open('[')
        .number(nearestDouble(inputs.sweepMin))
        .number(nearestDouble(inputs.sweepMax))
        .close(']');
    guardJson(json, inputs.guard, inputs.passband);
    decibelsJson(json, inputs.decibels);
    bandListJson(json, bands);
    json.close('}');
    return json.finish();
}

std::string planText(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan) {
    const std::string fixed(fixedWords(mixer.fixedCase));
    // Has to be tested first: the lines below read the admissible range, which does not exist when
    // no fixed frequency keeps all ports above zero.
    if (!plan.admissible) {
        return "no plan: every " + fixed + " from " + exactText(inputs.fixedMin) + " to " + exactText(inputs.fixedMax) +
               " puts the input, LO or output at or below zero\n";
    }
    std::string out;
    // With no zone, the range named is the admissible one, which may be narrower than the range
    // asked for. The least bad plan still follows.
    if (plan.zones.empty()) {
        out += "no zone: some product counts at every " + fixed + " from " + exactText(plan.admissible->low) + " to " +
               exactText(plan.admissible->high) + '\n';
    } else {
        out += zoneTable(inputs, plan.zones);
    }
    return out + bestText(mixer, inputs, plan);
}

std::string planCsv(const Plan& plan) {
    std::string out = "from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule\n";
    for (const PlanZone& zone : plan.zones) {
        appendExact(out, zone.from);
        out += ',';
        appendExact(out, zone.to);
        out += ',';
        appendExact(out, zone.to - zone.from);
        out += ',';
        appendExact(out, zone.at);
        out += ',';
        // An infinite margin leaves its field empty. No comma follows, because csvLimit starts
        // with one; together with the two limits of four columns each, a row has 13 fields, as the
        // header does.
        if (zone.margin) appendExact(out, *zone.margin);
        csvLimit(out, zone.fromLimit);
        csvLimit(out, zone.toLimit);
        out += '\n';
    }
    return out;
}

namespace {

// The sweeps, the guard and the swept side's passband or passbands, as a plan's JSON has them.
void sweepsJson(JsonText& json, const std::vector<std::pair<Rational, Rational>>& sweeps, const Rational& guard,
                const std::optional<Passband>& passband, const std::vector<Passband>& passbands) {
    json.key("sweeps").open('[');
    for (const auto& [from, to] : sweeps) {
        json.open('[').number(nearestDouble(from)).number(nearestDouble(to)).close(']');
    }
    json.close(']');
    guardJson(json, guard, passband);
    // Left out when empty, as the single passband is when absent, so a plan without filters has
    // neither member.
    if (!passbands.empty()) {
        json.key("passbands").open('[');
        for (const Passband& band : passbands) {
            json.open('[').number(nearestDouble(band.low)).number(nearestDouble(band.high)).close(']');
        }
        json.close(']');
    }
}

// The plan's sweeps, guard and filters.
void planInputsJson(JsonText& json, const PlanInputs& inputs) {
    sweepsJson(json, inputs.sweeps, inputs.guard, inputs.passband, inputs.passbands);
    decibelsJson(json, inputs.decibels);
}

// The wanted plan's frequencies over each sweep, each range low end first.
void portsJson(JsonText& json, const std::vector<PlanBest::Ports>& ports) {
    json.key("ports").open('[');
    for (std::size_t s = 0; s < ports.size(); ++s) {
        json.open('{').key("sweep").integer(static_cast<int>(s + 1));
        // Lists all three ports, the fixed one too, where portsText leaves that out. The names are
        // the JSON's keys, and the pointers spare copying the rationals.
        for (const auto& [name, range] :
             {std::pair{"in", &ports[s].input}, std::pair{"lo", &ports[s].lo}, std::pair{"out", &ports[s].output}}) {
            json.key(name).open('[').number(nearestDouble(range->first)).number(nearestDouble(range->second));
            json.close(']');
        }
        json.close('}');
    }
    json.close(']');
}

}  // namespace

std::string planJson(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan) {
    JsonText json;
    json.open('{');
    // The callback writes the searched range as "vary" in the place where a mixer with one fixed
    // frequency has "freq".
    mixerJsonWith(
        json, mixer,
        [&] {
            json.key("vary").open('[').number(nearestDouble(inputs.fixedMin)).number(nearestDouble(inputs.fixedMax));
            json.close(']');
        },
        nearestDouble(inputs.minOrder), nearestDouble(inputs.maxOrder));
    planInputsJson(json, inputs);
    json.key("zones").open('[');
    for (const PlanZone& zone : plan.zones) {
        json.open('{');
        json.key("from").number(nearestDouble(zone.from));
        json.key("to").number(nearestDouble(zone.to));
        json.key("width").number(nearestDouble(zone.to - zone.from));
        json.key("at").number(nearestDouble(zone.at));
        json.key("margin");
        // JSON has no infinity, so a zone that nothing limits has a margin of null; its key is
        // written either way.
        zone.margin ? json.number(nearestDouble(*zone.margin)) : json.null();
        json.key("from_limit");
        planLimitJson(json, zone.fromLimit, mixer, inputs);
        json.key("to_limit");
        planLimitJson(json, zone.toLimit, mixer, inputs);
        // Written only when true, so a reader must take a missing "open" as false.
        if (zone.open) json.key("open").boolean(true);
        json.close('}');
    }
    json.close(']');
    json.key("best");
    // Without a best plan the member stays and is null, so readers can test for null and need not
    // look for the key.
    if (plan.best) {
        json.open('{');
        json.key("at").number(nearestDouble(plan.best->at));
        json.key("margin").number(nearestDouble(plan.best->margin.margin));
        json.key("limit");
        planLimitJson(json, plan.best->margin.limit, mixer, inputs);
        portsJson(json, plan.best->ports);
        if (plan.best->open) json.key("open").boolean(true);
        json.close('}');
    } else {
        json.null();
    }
    json.close('}');
    return json.finish();
}

// A check concerns one fixed frequency, carried in inputs.fixedMin; fixedMax plays no part in it.
// After the line with the margin come the ports at that frequency and then a line for each
// conflict.
std::string checkText(const MixerDescription& mixer, const PlanInputs& inputs, const PlanCheck& check) {
    const std::string fixed(fixedWords(mixer.fixedCase));
    if (!check.admissible) {
        return "no plan: " + fixed + " " + exactText(inputs.fixedMin) +
               " puts the input, LO or output at or below zero\n";
    }
    std::string out = "check: " + fixed + " " + exactText(inputs.fixedMin) + ", ";
    out +=
        check.margin ? limitedText(mixer, inputs, *check.margin) : std::string("margin infinite: no product can count");
    out += '\n';
    out += portsText(mixer, inputs.fixedMin, check.ports);
    for (const PlanConflict& conflict : check.conflicts) {
        out += limitText(conflict.product) + " at F " + exactText(conflict.from) + " to " + exactText(conflict.to) +
               ", margin " + exactText(conflict.margin) + (inputs.decibels ? " dB\n" : "\n");
    }
    return out;
}

std::string checkCsv(const PlanCheck& check) {
    std::string out = "n,m,sweep,rule,from,to,margin\n";
    for (const PlanConflict& conflict : check.conflicts) {
        out += std::to_string(conflict.product.product.n) + ',' + std::to_string(conflict.product.product.m) + ',' +
               std::to_string(conflict.product.sweep) + ',';
        out += namesOf(conflict.product.rule).name;
        // Goes through pointers in the order of the header's last three columns, which avoids
        // copying the rationals. A check without conflicts gives the header alone.
        for (const Rational* value : {&conflict.from, &conflict.to, &conflict.margin}) {
            out += ',';
            appendExact(out, *value);
        }
        out += '\n';
    }
    return out;
}

std::string checkJson(const MixerDescription& mixer, const PlanInputs& inputs, const PlanCheck& check) {
    JsonText json;
    json.open('{');
    mixerJson(json, mixer, nearestDouble(inputs.fixedMin), nearestDouble(inputs.minOrder),
              nearestDouble(inputs.maxOrder));
    planInputsJson(json, inputs);
    json.key("check");
    if (check.admissible) {
        json.open('{');
        json.key("at").number(nearestDouble(inputs.fixedMin));
        json.key("margin");
        check.margin ? json.number(nearestDouble(check.margin->margin)) : json.null();
        json.key("limit");
        // planLimitJson takes an optional, and the check keeps its limit inside the optional
        // margin, so it is wrapped here. Both branches need one type, hence the spelled-out
        // optional; without a margin, the limit is null as well.
        planLimitJson(json, check.margin ? std::optional<ClosingProduct>(check.margin->limit) : std::nullopt, mixer,
                      inputs);
        portsJson(json, check.ports);
        json.close('}');
    } else {
        json.null();
    }
    // Written whether or not the check is admissible, so "conflicts" is a list in every answer, if
    // perhaps an empty one.
    json.key("conflicts").open('[');
    for (const PlanConflict& conflict : check.conflicts) {
        json.open('{');
        json.key("n").integer(conflict.product.product.n);
        json.key("m").integer(conflict.product.product.m);
        json.key("sweep").integer(conflict.product.sweep);
        json.key("rule").string(namesOf(conflict.product.rule).name);
        json.key("from").number(nearestDouble(conflict.from));
        json.key("to").number(nearestDouble(conflict.to));
        json.key("margin").number(nearestDouble(conflict.margin));
        json.close('}');
    }
    json.close(']');
    json.close('}');
    return json.finish();
}

namespace {

// What the plan's stages hold fixed, by name: stage 1's IF1 or LO1, stage 2's IF2 or LO2.
std::string stageFixedName(const MixerDescription& stage, int number) {
    // Two ways only: every case but a fixed output is named LO. The number is the stage's place in
    // the chain.
    return std::string(stage.fixedCase == FixedCase::fixedOutput ? "IF" : "LO") + std::to_string(number);
}

std::string planeText(const MixerDescription& stage1, const MixerDescription& stage2, const DualPoint& at) {
    // Stage 1 goes with p and stage 2 with q. With a fixed output in stage 1 only, p = 70 and q =
    // 100 read "IF1 70, LO2 100".
    return stageFixedName(stage1, 1) + ' ' + exactText(at.p) + ", " + stageFixedName(stage2, 2) + ' ' + exactText(at.q);
}

std::string dualLimitText(const DualLimit& limit) {
    const auto& [first, second] = limit.tuple;
    return "N1=" + std::to_string(first.n) + " M1=" + std::to_string(first.m) + " N2=" + std::to_string(second.n) +
           " M2=" + std::to_string(second.m) + " sweep " + std::to_string(limit.sweep) + ' ' + nameOf(limit.rule);
}

std::string rangeText(const std::pair<Rational, Rational>& range) {
    // A range of one value is written as one number. The comparison is exact, so two ends that
    // differ only beyond the seventh digit still print as a range, with the same text twice.
    if (range.first == range.second) return exactText(range.first);
    return exactText(range.first) + " to " + exactText(range.second);
}

// The zones as a table: a heading and a line per zone, right-aligned, two spaces between columns.
std::string dualZoneTable(const std::vector<DualZone>& zones, bool decibels) {
    constexpr std::size_t columns = 8;
    std::vector<std::array<std::string, columns>> rows = {
        {"AREA", "P FROM", "P TO", "Q FROM", "Q TO", decibels ? "MARGIN DB" : "MARGIN", "AT P", "AT Q"}};
    for (const DualZone& zone : zones) {
        // Ring 0 is the zone's outline, so its extent covers the zone, and any holes can be left
        // out. The table thus gives a bounding box, whose size may well exceed the area in the
        // first column. Each zone must have at least this one ring.
        const geometry::Extent extent = geometry::extentOf(zone.rings[0]);
        rows.push_back({exactText(zone.area), exactText(extent.pMin), exactText(extent.pMax), exactText(extent.qMin),
                        exactText(extent.qMax), marginText(zone.margin), exactText(zone.at.p), exactText(zone.at.q)});
    }
    // The count of numeric columns is the count of all columns, so everything is right-aligned.
    return alignedTable(rows, columns);
}

// The wanted chain's other frequencies at the best plan, a line a sweep.
std::string dualPortsText(const MixerDescription& stage1, const MixerDescription& stage2, const DualBest& best) {
    std::string out;
    const bool if1Fixed = stage1.fixedCase == FixedCase::fixedOutput;
    const bool if2Fixed = stage2.fixedCase == FixedCase::fixedOutput;
    for (std::size_t s = 0; s < best.ports.size(); ++s) {
        const DualPorts& ports = best.ports[s];
        out += "at " + planeText(stage1, stage2, best.at) + ": input " + rangeText(ports.input);
        // Each stage shows the frequency that its plan does not fix: with IF1 held, LO1 moves with
        // the sweep, and the other way round. The held ones already stand at the start of the
        // line.
        out += if1Fixed ? ", LO1 " + rangeText(ports.lo1) : ", IF1 " + rangeText(ports.if1);
        out += if2Fixed ? ", LO2 " + rangeText(ports.lo2) : ", IF2 " + rangeText(ports.if2);
        out += " (sweep " + std::to_string(s + 1) + ")\n";
    }
    return out;
}

// A limit's tuple, sweep and rule, and in dB its level.
void dualLimitJson(JsonText& json, const std::optional<DualLimit>& limit, const MixerDescription& stage1,
                   const MixerDescription& stage2, const DualInputs& inputs) {
    if (!limit) {
        json.null();
        return;
    }
    json.open('{');
    json.key("n1").integer(limit->tuple.first.n);
    json.key("m1").integer(limit->tuple.first.m);
    json.key("n2").integer(limit->tuple.second.n);
    json.key("m2").integer(limit->tuple.second.m);
    json.key("sweep").integer(limit->sweep);
    json.key("rule").string(nameOf(limit->rule));
    if (inputs.decibels) {
        // The level belongs to the whole tuple and is worked out from both stages, not from either
        // product alone.
        json.key("level").number(nearestDouble(dualLevelOf(stage1, stage2, *inputs.decibels, limit->tuple)));
    }
    json.close('}');
}

void pointJson(JsonText& json, const DualPoint& x) {
    json.open('[').number(nearestDouble(x.p)).number(nearestDouble(x.q)).close(']');
}

void ringJson(JsonText& json, const DualRing& ring) {
    json.open('[');
    for (const DualPoint& x : ring) pointJson(json, x);
    json.close(']');
}

void rangeJson(JsonText& json, const char* name, const std::pair<Rational, Rational>& range) {
    json.key(name).open('[').number(nearestDouble(range.first)).number(nearestDouble(range.second)).close(']');
}

}  // namespace

std::string dualText(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                     const DualPlan& plan) {
    if (!plan.admissible) {
        return "no plan: every " + stageFixedName(stage1, 1) + " from " + exactText(inputs.pMin) + " to " +
               exactText(inputs.pMax) + " with every " + stageFixedName(stage2, 2) + " from " + exactText(inputs.qMin) +
               " to " + exactText(inputs.qMax) + " puts a frequency of the wanted chain at or below zero\n";
    }
    const bool decibels = inputs.decibels.has_value();
    std::string out =
        plan.zones.empty() ? "no zone: some tuple counts at every plan\n" : dualZoneTable(plan.zones, decibels);
    // As for a single stage, an empty list of zones still leaves a best point, named as the least
    // bad.
    out += plan.zones.empty() ? "best plan (least bad): " : "best plan: ";
    if (plan.best) {
        const DualBest& best = *plan.best;
        if (best.open) out += "approaching ";
        out += planeText(stage1, stage2, best.at) + ", margin " + exactText(best.margin) + (decibels ? " dB" : "") +
               ", limited by " + dualLimitText(best.limit);
        if (decibels) {
            out += " (level " + exactText(dualLevelOf(stage1, stage2, *inputs.decibels, best.limit.tuple)) + " dBc)";
        }
        return out + '\n' + dualPortsText(stage1, stage2, best);
    }
    // Reached only when no tuple limits the best plan. It names the point of the first zone
    // without a margin, or no point if there is none.
    const auto unlimited =
        std::find_if(plan.zones.begin(), plan.zones.end(), [](const DualZone& zone) { return !zone.margin; });
    if (unlimited != plan.zones.end()) out += planeText(stage1, stage2, unlimited->at) + ", ";
    return out + "margin infinite: no tuple can count\n";
}

std::string dualCsv(const DualPlan& plan) {
    std::string out = "zone,ring,vertex,p,q,n1,m1,n2,m2,sweep,rule\n";
    for (std::size_t z = 0; z < plan.zones.size(); ++z) {
        const DualZone& zone = plan.zones[z];
        for (std::size_t r = 0; r < zone.rings.size(); ++r) {
            for (std::size_t v = 0; v < zone.rings[r].size(); ++v) {
                // Zone, ring and vertex all count from 0, and ring 0 is the outline. A zone's
                // vertices are spread over as many rows as its rings have points, so a reader has
                // to group the rows by the first two columns.
                out += std::to_string(z) + ',' + std::to_string(r) + ',' + std::to_string(v) + ',';
                appendExact(out, zone.rings[r][v].p);
                out += ',';
                appendExact(out, zone.rings[r][v].q);
                // zone.edges runs parallel to zone.rings, ring by ring and entry by entry, so the
                // same indices fit both; a ring changed without its edges would be read out of
                // bounds or wrongly labelled.
                if (const std::optional<DualLimit>& limit = zone.edges[r][v]) {
                    const auto& [first, second] = limit->tuple;
                    out += ',' + std::to_string(first.n) + ',' + std::to_string(first.m) + ',' +
                           std::to_string(second.n) + ',' + std::to_string(second.m) + ',' +
                           std::to_string(limit->sweep) + ',' + nameOf(limit->rule);
                } else {
                    // Six empty columns for n1, m1, n2, m2, sweep and rule, so that an edge
                    // without a limiting tuple keeps the row at 11 fields.
                    out += ",,,,,,";
                }
                out += '\n';
            }
        }
    }
    return out;
}

std::string dualJson(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                     const DualPlan& plan) {
    JsonText json;
    json.open('{');
    json.key("chain").open('[');
    // Writes one element of "chain". Each stage has its own range and orders, taken from the dual
    // inputs, so the two descriptions contribute only their type, case, box, products and levels.
    const auto stage = [&](const MixerDescription& mixer, const Rational& low, const Rational& high,
                           const Rational& minOrder, const Rational& maxOrder) {
        mixerObjectWith(
            json, mixer,
            [&] { json.key("vary").open('[').number(nearestDouble(low)).number(nearestDouble(high)).close(']'); },
            nearestDouble(minOrder), nearestDouble(maxOrder));
    };
    stage(stage1, inputs.pMin, inputs.pMax, inputs.minOrder1, inputs.maxOrder1);
    stage(stage2, inputs.qMin, inputs.qMax, inputs.minOrder2, inputs.maxOrder2);
    json.close(']');
    sweepsJson(json, inputs.sweeps, inputs.guard, inputs.passband, inputs.passbands);
    decibelsJson(json, inputs.decibels);
    // The settings for the first intermediate frequency are each optional and left out when not
    // given. Of the mask, only its file name is exported, not its contents.
    if (inputs.if1Window) json.key("if1_window").number(nearestDouble(*inputs.if1Window));
    if (inputs.if1Passband) rangeJson(json, "if1_passband", {inputs.if1Passband->low, inputs.if1Passband->high});
    if (inputs.if1Mask) json.key("if1_mask").string(inputs.if1MaskFile);
    json.key("zones").open('[');
    for (const DualZone& zone : plan.zones) {
        json.open('{');
        json.key("outline");
        ringJson(json, zone.rings[0]);
        json.key("holes").open('[');
        // Starts at 1 because ring 0 was written as the outline; a zone without holes gets an
        // empty list.
        for (std::size_t r = 1; r < zone.rings.size(); ++r) ringJson(json, zone.rings[r]);
        json.close(']');
        json.key("edges").open('[');
        // Covers all rings, the outline's list first and then one for each hole, so with holes the
        // list at index r + 1 belongs to hole r. An edge without a limit is null, which keeps the
        // positions matched to the vertices.
        for (const auto& ring : zone.edges) {
            json.open('[');
            for (const std::optional<DualLimit>& limit : ring) dualLimitJson(json, limit, stage1, stage2, inputs);
            json.close(']');
        }
        json.close(']');
        json.key("area").number(nearestDouble(zone.area));
        json.key("at");
        pointJson(json, zone.at);
        json.key("margin");
        zone.margin ? json.number(nearestDouble(*zone.margin)) : json.null();
        if (zone.open) json.key("open").boolean(true);
        json.close('}');
    }
    json.close(']');
    json.key("best");
    if (plan.best) {
        json.open('{');
        json.key("at");
        pointJson(json, plan.best->at);
        json.key("margin").number(nearestDouble(plan.best->margin));
        json.key("limit");
        dualLimitJson(json, plan.best->limit, stage1, stage2, inputs);
        json.key("ports").open('[');
        for (std::size_t s = 0; s < plan.best->ports.size(); ++s) {
            // All five frequencies are written, including those that the stages hold fixed,
            // whereas the text leaves the fixed ones out of its list.
            const DualPorts& ports = plan.best->ports[s];
            json.open('{').key("sweep").integer(static_cast<int>(s + 1));
            rangeJson(json, "in", ports.input);
            rangeJson(json, "lo1", ports.lo1);
            rangeJson(json, "if1", ports.if1);
            rangeJson(json, "lo2", ports.lo2);
            rangeJson(json, "if2", ports.if2);
            json.close('}');
        }
        json.close(']');
        if (plan.best->open) json.key("open").boolean(true);
        json.close('}');
    } else {
        json.null();
    }
    json.close('}');
    return json.finish();
}

}  // namespace mixchart

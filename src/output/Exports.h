// The spur table and the chart's lines as CSV and JSON, as the commands and the exports write
// them, and the exact answers (the bands, the plan): LF line ends, no quoting in CSV, JSON on one
// line in a fixed key order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Bands.h"
#include "model/ChartLines.h"
#include "model/DualPlan.h"
#include "model/Mixer.h"
#include "model/Plan.h"
#include "model/SpurTable.h"

namespace mixchart {

// The header n,m,offset,crossing,spur_freq,kind and a line per row.
std::string tableCsv(const MixerDescription& mixer, const std::vector<SpurTableRow>& rows);
// {"mixer":{...},"at":F,"delta":D,"rows":[{"n":..,"m":..,"offset":..,"crossing":..,"spur_freq":..,"kind":".."}]}
std::string tableJson(const MixerDescription& mixer, float at, float delta, const std::vector<SpurTableRow>& rows);

enum class TableForm { csv, json };

// The rows of spur tables as tableCsv and tableJson write them: CSV lines, or JSON objects
// separated by commas.
class TableRowText {
public:
    // For the tables of one mixer at many frequencies, what a row says of its product alone (N,
    // M, the crossing, the kind, the level) is written once per product and kept, so that each
    // table writes only its offsets and spur frequencies anew.
    enum class Reuse { none, productTexts };

    TableRowText(const MixerDescription& mixer, TableForm form, Reuse reuse);

    // The rows; each CSV line after the table's frequency `at` and a comma, if given.
    void append(std::string& out, const std::vector<SpurTableRow>& rows, std::optional<float> at = std::nullopt);

private:
    // A short text with room to spare, copied whole at that fixed length, its own length counted.
    struct ShortText {
        static constexpr std::size_t room = 64;
        std::array<char, room> bytes{};
        std::size_t size = 0;
        void assign(std::string_view text);  // at most `room` characters
    };
    // A row's text but for its offset and spur frequency: head, offset, middle, spurFreq, tail.
    struct ProductText {
        bool made = false;
        float crossing = 0;
        std::optional<float> level;
        ShortText head, middle, tail;
    };
    const ProductText& productTextOf(const SpurTableRow& row);
    void make(ProductText& product, const SpurTableRow& row) const;

    MixerDescription mixer_;
    TableForm form_;
    Reuse reuse_;
    std::size_t longestWritten_ = 0;  // the longest row so far
    std::vector<ProductText> productTexts_;
    std::vector<std::int16_t> slots_;  // the index in productTexts_ by N and M within the highest order, or -1
    ProductText other_;                // a product past them
};

// The tables of one mixer at many frequencies, written a part at a time into `out`, which the
// caller may empty between parts: CSV, the header at,n,m,offset,crossing,spur_freq,kind (then
// ,level) and each table's rows with its frequency first; JSON, on one line,
// {"mixer":{...},"delta":D,"tables":[{"at":F,"rows":[...]},...]}. The rows as tableCsv and
// tableJson write them.
class TableBatchWriter {
public:
    TableBatchWriter(const MixerDescription& mixer, float delta, TableForm form);

    void begin(std::string& out) const;
    void table(std::string& out, float at, const std::vector<SpurTableRow>& rows);
    void end(std::string& out) const;

private:
    MixerDescription mixer_;
    float delta_;
    TableForm form_;
    TableRowText rows_;
    bool first_ = true;
};

// The header label,n,m,freq1,offset1,freq2,offset2,kind and a line per drawn line, in drawing
// order; the label is the letter drawn (UTF-8 of its code page 437 glyph, empty past code 255).
std::string chartCsv(const MixerDescription& mixer, const std::vector<ChartLine>& lines);
// The spur-free bands of a chart's sweep for a guard.
struct GuardBands {
    Rational guard;
    std::vector<Band> bands;
};

// {"mixer":..,"sweep":[A,B],"delta":D,("filter":{"center":FC,"bw":[..]},)"lines":[{"label",..}]
// (,"guard":G,"bands":[{"from":..,"to":..}])}
std::string chartJson(const MixerDescription& mixer, const ChartAxes& axes, const std::optional<ChartFilters>& filters,
                      const std::vector<ChartLine>& lines, const std::optional<GuardBands>& bands = std::nullopt);

// The bands: a line "FROM TO" each; CSV with the header from,to,width; JSON
// {"mixer":..,"sweep":[A,B],"guard":G(,"passband":[L,H]),"bands":[{"from":..,"to":..}]}. Each
// exact value (the ends, the width to - from, and the inputs the JSON repeats) as the double
// nearest to it, in the shortest form that reads back to that double.
std::string bandsText(const std::vector<Band>& bands);
std::string bandsCsv(const std::vector<Band>& bands);
std::string bandsJson(const MixerDescription& mixer, const BandInputs& inputs, const std::vector<Band>& bands);

// The plan, each exact value as the bands write theirs (a zone's width is to - from, exact, then
// rounded).
// Text, for people: a heading line and one zone a line in aligned columns, FROM TO WIDTH MARGIN
// AT (right-aligned) and what closes the zone below and above it (left-aligned): a product as
// "N=2 M=-1 sweep 1 window", or P1, P2, or "no plan" where plans stop being admissible; a margin
// of +infinity is "infinite". Then the best plan: "best plan: fixed output 40, margin 80, limited
// by N=-1 M=1 sweep 1 window". Without a zone, one line saying so in place of the table, and the
// best plan "(least bad)"; without any admissible P, one line saying so and nothing else.
std::string planText(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan);
// The header from,to,width,at,margin,from_n,from_m,from_sweep,from_rule,to_n,to_m,to_sweep,to_rule
// and a line per zone; a margin of +infinity and a missing limit are empty cells.
std::string planCsv(const Plan& plan);
// {"mixer":{"type":..,"fixed":"out","vary":[P1,P2],"orders":[..](,"box":[N,M]),"products":".."},
// "sweeps":[[A,B],..],"guard":G(,"passband":[L,H]),"zones":[{"from","to","width","at","margin",
// "from_limit","to_limit"}],"best":{"at","margin","limit"}|null}; a margin of +infinity is null,
// a limit {"n","m","sweep","rule"} or null.
std::string planJson(const MixerDescription& mixer, const PlanInputs& inputs, const Plan& plan);

// One plan checked (PlanCheck), its P the inputs' P1. Text: "check: fixed output P, margin M,
// limited by ..." (or no plan), the wanted plan's frequencies a line a sweep, then each product
// that counts, "N=n M=m sweep s rule at F F1 to F2, margin M". CSV: n,m,sweep,rule,from,to,margin,
// one counting range a line. JSON: {"mixer":{..,"freq":P,..},"sweeps":..,"guard":..(filters),
// "check":{"at":P,"margin":M|null,"limit":LIMIT|null,"ports":[..]}|null,"conflicts":[{"n","m",
// "sweep","rule","from","to","margin"},..]}.
std::string checkText(const MixerDescription& mixer, const PlanInputs& inputs, const PlanCheck& check);
std::string checkCsv(const PlanCheck& check);
std::string checkJson(const MixerDescription& mixer, const PlanInputs& inputs, const PlanCheck& check);

// The dual-conversion plan, each exact value as the plan writes its own. Text: the zones as a
// table, AREA, P FROM, P TO, Q FROM, Q TO (the outline's extent), MARGIN and AT P, AT Q, then the
// best plan, "best plan: IF1 413, IF2 26, margin 3, limited by N1=1 M1=1 N2=2 M2=-2 sweep 1 if1",
// and the wanted chain's other frequencies there a line a sweep; without a zone one line saying
// so and the best "(least bad)"; without a plan one line saying so. CSV: the header
// zone,ring,vertex,p,q,n1,m1,n2,m2,sweep,rule and one vertex a line (zone and vertex from 0, ring 0
// the outline and then the holes; the limit of the edge from that vertex to the next, empty cells
// for none). JSON: {"chain":[MIXER1,MIXER2],"sweeps":..,"guard":G(,"passband"|"passbands")
// (,"if1_window":W|"if1_passband":[L1,H1]),"zones":[{"outline":[[p,q],..],"holes":[[[p,q],..],..],
// "edges":[[LIMIT|null,..],..],"area":..,"at":[p,q],"margin":..|null}],"best":{"at":[p,q],
// "margin":..,"limit":LIMIT,"ports":[{"sweep","in","lo1","if1","lo2","if2"},..]}|null}, each LIMIT
// {"n1","m1","n2","m2","sweep","rule"}.
std::string dualText(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                     const DualPlan& plan);
std::string dualCsv(const DualPlan& plan);
std::string dualJson(const MixerDescription& stage1, const MixerDescription& stage2, const DualInputs& inputs,
                     const DualPlan& plan);

// The letter of the n-th drawn line (from 0) as UTF-8; empty past code 255.
std::string lineLabel(std::size_t index);

}  // namespace mixchart

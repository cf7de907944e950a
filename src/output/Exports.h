// The spur table and the chart's lines as CSV and JSON, as the commands and the exports write
// them: LF line ends, no quoting in CSV, JSON on one line in a fixed key order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Bands.h"
#include "model/ChartLines.h"
#include "model/Mixer.h"
#include "model/SpurTable.h"

namespace mixchart {

// The header n,m,offset,crossing,spur_freq,kind and a line per row.
std::string tableCsv(const MixerDescription& mixer, const std::vector<SpurTableRow>& rows);
// {"mixer":{...},"at":F,"delta":D,"rows":[{"n":..,"m":..,"offset":..,"crossing":..,"spur_freq":..,"kind":".."}]}
std::string tableJson(const MixerDescription& mixer, float at, float delta, const std::vector<SpurTableRow>& rows);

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

// The letter of the n-th drawn line (from 0) as UTF-8; empty past code 255.
std::string lineLabel(std::size_t index);

}  // namespace mixchart

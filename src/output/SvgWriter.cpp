#include "output/SvgWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/Cp437.h"
#include "console/NumberFormat.h"
#include "output/ExportNumber.h"

namespace mixchart {

namespace {

// Colours by what was drawn, as the terminal gives them: text white, spur lines bright, filter
// outlines a colour of their own, frame and grid dim. Strokes keep one device pixel at any scale
// where the renderer knows vector-effect, and are never snapped to the pixel grid, which at a
// scale like 640x480's 1.37 would make some rows of a grid twice as thick as others.
// A plot's margin curve is bright as a spur line, its zones' marks coloured as filter outlines.
constexpr std::string_view chartHeader =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 350\" width=\"640\" height=\"480\" "
    "preserveAspectRatio=\"none\">\n"
    "<style>line,path{stroke-width:1;fill:none;vector-effect:non-scaling-stroke}.frame,.grid{stroke:#808080}"
    ".filter{stroke:#ffd000}.spur{stroke:#fff}rect{fill:#000}"
    "text{fill:#fff;font-family:monospace;font-size:13px}</style>\n"
    "<rect width=\"640\" height=\"350\"/>\n";
constexpr std::string_view plotHeader =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 350\" width=\"640\" height=\"480\" "
    "preserveAspectRatio=\"none\">\n"
    "<style>line,path{stroke-width:1;fill:none;vector-effect:non-scaling-stroke}.frame,.grid{stroke:#808080}"
    ".zone{stroke:#ffd000}.margin{stroke:#fff}rect{fill:#000}"
    "text{fill:#fff;font-family:monospace;font-size:13px}</style>\n"
    "<rect width=\"640\" height=\"350\"/>\n";

std::string_view classOf(LineKind kind) {
    switch (kind) {
    case LineKind::frame: return "frame";
    case LineKind::grid: return "grid";
    case LineKind::filterOutline: return "filter";
    case LineKind::spurLine: return "spur";
    case LineKind::marginCurve: return "margin";
    case LineKind::zoneMark: return "zone";
    case LineKind::zoneFill: return "fill";
    }
    return "spur";
}

// The header for what the drawing is: a plan's margin plot, or a chart.
std::string_view headerOf(const DrawingList& drawing) {
    const auto ofPlot = [](LineKind kind) { return kind == LineKind::marginCurve || kind == LineKind::zoneMark; };
    for (const DrawingStep& step : drawing.steps) {
        if (const auto* line = std::get_if<LineStep>(&step); line && ofPlot(line->kind)) return plotHeader;
        if (const auto* box = std::get_if<BoxStep>(&step); box && ofPlot(box->kind)) return plotHeader;
        if (std::holds_alternative<FillStep>(step)) return plotHeader;
    }
    return chartHeader;
}

// The SVG's text as it is written: each piece copied to the end of a buffer that grows when it
// must, the numbers written in place.
class SvgText {
public:
    explicit SvgText(std::size_t expected) : text_(expected, '\0') {}

    SvgText& operator<<(std::string_view piece) {
        const std::size_t n = piece.size();
        char* at = room(n);
        const char* from = piece.data();
        // Most pieces are short: two copies of a fixed size that overlap, without a call.
        if (n >= 8 && n <= 16) {
            std::memcpy(at, from, 8);
            std::memcpy(at + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(at, from, 4);
            std::memcpy(at + n - 4, from + n - 4, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) at[i] = from[i];
        } else {
            std::memcpy(at, from, n);
        }
        used_ += n;
        return *this;
    }
    template <std::size_t N>
    SvgText& operator<<(const char (&literal)[N]) {
        char* at = room(N - 1);
        std::memcpy(at, literal, N - 1);
        used_ += N - 1;
        return *this;
    }
    SvgText& operator<<(char c) {
        *room(1) = c;
        ++used_;
        return *this;
    }
    SvgText& operator<<(long long value) {
        char* at = room(maxNumber);
        used_ += static_cast<std::size_t>(std::to_chars(at, at + maxNumber, value).ptr - at);
        return *this;
    }
    SvgText& operator<<(int value) { return *this << static_cast<long long>(value); }

    // As printf's %g writes it (six significant digits). Most coordinates are whole or half
    // pixels, written as such.
    void coordinate(double value) {
        const double twice = value * 2;
        if (std::fabs(value) < 100000 && twice == std::trunc(twice) && value != 0) {
            const auto halves = static_cast<long long>(twice);
            if (halves < 0) *this << '-';
            *this << (halves < 0 ? -halves : halves) / 2;
            if (halves % 2 != 0) *this << ".5";
            return;
        }
        char* at = room(maxNumber);
        used_ += static_cast<std::size_t>(writeSixDigits(at, value) - at);
    }

    std::string finish() {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    static constexpr std::size_t maxNumber = 32;  // the longest number to_chars writes here

    // Where `bytes` more go, the buffer grown first when they do not fit.
    char* room(std::size_t bytes) {
        if (text_.size() - used_ < bytes) [[unlikely]]
            grow(bytes);
        return text_.data() + used_;
    }
    [[gnu::noinline]] void grow(std::size_t bytes) { text_.resize(std::max(2 * text_.size(), used_ + bytes)); }

    std::string text_;
    std::size_t used_ = 0;
};

// The line between two pixels as a stroke that covers them: from the outer edge of the first
// pixel to the outer edge of the last, half a pixel step beyond each centre.
struct Stroke {
    double x1, y1, x2, y2;
    int pixels;  // along the longer axis
};

Stroke strokeOf(const GraphicsScreen::PixelSegment& s) {
    const int dx = s.x1 - s.x0;
    const int dy = s.y1 - s.y0;
    const int major = std::max(std::abs(dx), std::abs(dy));
    if (major == 0) return {s.x0 + 0.0, s.y0 + 0.5, s.x0 + 1.0, s.y0 + 0.5, 1};
    const double ex = 0.5 * dx / major;
    const double ey = 0.5 * dy / major;
    return {s.x0 + 0.5 - ex, s.y0 + 0.5 - ey, s.x1 + 0.5 + ex, s.y1 + 0.5 + ey, major + 1};
}

// The pattern as dash lengths in pixels from the first pixel on: bit 15 first, a run of set bits
// on, a run of clear bits off. A pattern that starts off starts with an empty dash; an even
// count of lengths keeps on and off in step as SVG repeats them.
std::vector<int> dashRuns(std::uint16_t pattern) {
    std::vector<int> runs;
    bool on = true;
    int run = 0;
    for (int bit = 15; bit >= 0; --bit) {
        const bool set = ((pattern >> bit) & 1u) != 0;
        if (set != on) {
            runs.push_back(run);
            on = set;
            run = 0;
        }
        ++run;
    }
    runs.push_back(run);
    if (runs.size() % 2 != 0) runs.push_back(0);
    // A pattern that repeats within its 16 pixels is written once: 0xF0F0 as 4 4.
    while (runs.size() % 4 == 0 &&
           std::equal(runs.begin(), runs.begin() + runs.size() / 2, runs.begin() + runs.size() / 2)) {
        runs.resize(runs.size() / 2);
    }
    return runs;
}

// The dash pattern scaled from pixels along the longer axis to lengths along the stroke.
void appendDashes(SvgText& out, std::uint16_t pattern, const Stroke& stroke) {
    if (pattern == solidLine) return;
    const double perPixel = std::hypot(stroke.x2 - stroke.x1, stroke.y2 - stroke.y1) / stroke.pixels;
    out << " stroke-dasharray=\"";
    const std::vector<int> runs = dashRuns(pattern);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) out << ' ';
        out.coordinate(runs[i] * perPixel);
    }
    out << '"';
}

void appendStroke(SvgText& out, const Stroke& s) {
    out << " x1=\"";
    out.coordinate(s.x1);
    out << "\" y1=\"";
    out.coordinate(s.y1);
    out << "\" x2=\"";
    out.coordinate(s.x2);
    out << "\" y2=\"";
    out.coordinate(s.y2);
    out << '"';
}

// A spur line's grey by its level: the strongest brightest, white at 0 dBc and above, each 10 dB
// below a twentieth darker, down to 55% at -90 dBc and below, still above the grid's grey.
void appendLevelGrey(SvgText& out, float level) {
    const double brightness = 1 - 0.45 * std::clamp(-static_cast<double>(level) / 90, 0.0, 1.0);
    const auto grey = static_cast<unsigned>(std::lround(255 * brightness));
    constexpr std::string_view digits = "0123456789abcdef";
    out << '#';
    for (int i = 0; i < 3; ++i) out << digits[grey >> 4] << digits[grey & 15];
}

// Each code page 437 byte as UTF-8, XML-escaped.
const std::array<std::string, 256>& escapedCodes() {
    static const std::array<std::string, 256> codes = [] {
        std::array<std::string, 256> escaped;
        for (unsigned code = 0; code < 256; ++code) {
            const char32_t glyph = cp437ToUnicode(static_cast<unsigned char>(code));
            switch (glyph) {
            case U'&': escaped[code] = "&amp;"; break;
            case U'<': escaped[code] = "&lt;"; break;
            case U'>': escaped[code] = "&gt;"; break;
            case U'"': escaped[code] = "&quot;"; break;
            case U'\'': escaped[code] = "&apos;"; break;
            default: appendUtf8(escaped[code], glyph);
            }
        }
        return escaped;
    }();
    return codes;
}

void appendEscaped(SvgText& out, std::string_view codes) {
    const std::array<std::string, 256>& escaped = escapedCodes();
    for (const char code : codes) {
        // Printable ASCII is itself in code page 437 and in UTF-8; only XML's five are escaped.
        const bool plain =
            code >= ' ' && code <= '~' && code != '&' && code != '<' && code != '>' && code != '"' && code != '\'';
        if (plain) {
            out << code;
        } else {
            out << std::string_view(escaped[static_cast<unsigned char>(code)]);
        }
    }
}

// What a browser shows over a spur line: its letter, N and M, its kind and its level,
// "A  N= -3 M= 4  image  -45 dBc".
void appendSpurTitle(SvgText& out, const LineStep& line) {
    out << "<title>";
    if (line.label != 0) {
        appendEscaped(out, std::string_view(reinterpret_cast<const char*>(&line.label), 1));
        out << "  ";
    }
    out << "N= " << int{line.n} << " M= " << int{line.m} << "  " << line.productKind;
    if (line.level) out << "  " << std::string_view(bareNumber(*line.level)) << " dBc";
    out << "</title>";
}

void appendLine(SvgText& out, const LineStep& line, const GraphicsScreen& graphics) {
    const std::optional<GraphicsScreen::PixelSegment> segment =
        graphics.pixelSegment(line.ax, line.ay, line.bx, line.by);
    if (!segment) return;
    const Stroke stroke = strokeOf(*segment);
    out << "<line class=\"" << classOf(line.kind) << '"';
    const bool product = line.kind == LineKind::spurLine && !line.productKind.empty();
    if (product) {
        out << " data-n=\"" << int{line.n} << "\" data-m=\"" << int{line.m} << "\" data-kind=\"" << line.productKind
            << '"';
        if (line.level) {
            std::string level;
            appendNumber(level, *line.level);
            out << " data-level=\"" << std::string_view(level) << "\" stroke=\"";
            appendLevelGrey(out, *line.level);
            out << '"';
        }
    }
    appendStroke(out, stroke);
    appendDashes(out, line.pattern, stroke);
    if (!product) {
        out << "/>\n";
        return;
    }
    out << '>';
    appendSpurTitle(out, line);
    out << "</line>\n";
}

// A box as one path of its four sides (the chart's frame is solid).
void appendBox(SvgText& out, const BoxStep& box, const GraphicsScreen& graphics) {
    const auto sides = graphics.boxSides(box.ax, box.ay, box.bx, box.by);
    if (std::none_of(sides.begin(), sides.end(), [](const auto& side) { return side.has_value(); })) return;
    out << "<path class=\"" << classOf(box.kind) << "\" d=\"";
    bool first = true;
    for (const auto& side : sides) {
        if (!side) continue;
        const Stroke s = strokeOf(*side);
        out << std::string_view(first ? "M" : " M");
        first = false;
        out.coordinate(s.x1);
        out << ' ';
        out.coordinate(s.y1);
        out << 'L';
        out.coordinate(s.x2);
        out << ' ';
        out.coordinate(s.y2);
    }
    out << "\"/>\n";
}

// A filled region as one path of its rings, at the raster's unrounded pixel positions, by the
// even-odd rule; its shade as a green from dark (0) to bright (16).
void appendFill(SvgText& out, const FillStep& fill, const GraphicsScreen& graphics) {
    if (fill.points.empty()) return;
    const int green = 40 + 13 * fill.shade, blue = 30 + 6 * fill.shade;
    static constexpr char hex[] = "0123456789abcdef";
    const char colour[] = {'#', '0', '0', hex[green / 16], hex[green % 16], hex[blue / 16], hex[blue % 16], '\0'};
    out << "<path class=\"" << classOf(fill.kind) << "\" style=\"fill:" << std::string_view(colour)
        << ";fill-rule:evenodd\" d=\"";
    for (std::size_t r = 0; r < fill.ringStarts.size(); ++r) {
        const std::size_t from = fill.ringStarts[r];
        const std::size_t to = r + 1 < fill.ringStarts.size() ? fill.ringStarts[r + 1] : fill.points.size();
        for (std::size_t i = from; i < to; ++i) {
            out << std::string_view(i == from ? (r == 0 ? "M" : " M") : "L");
            out.coordinate(graphics.exactColumn(fill.points[i][0]));
            out << ' ';
            out.coordinate(graphics.exactRow(fill.points[i][1]));
        }
        out << 'Z';
    }
    out << "\"/>\n";
}

// The cells of a run cleared, and its characters over them, 8 pixels apart.
void appendText(SvgText& out, const TextStep& text) {
    const int x = (text.column - 1) * cellWidth;
    const int y = (text.row - 1) * cellHeight;
    const int width = static_cast<int>(text.bytes.size()) * cellWidth;
    out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width
        << "\" height=\"14\"/><text xml:space=\"preserve\" x=\"" << x << "\" y=\"" << y + 11 << "\" textLength=\""
        << width << '"' << '>';
    appendEscaped(out, text.bytes);
    out << "</text>\n";
}

// The SVG's length as it usually comes out, so that its buffer is seldom grown: a line's element
// with its title within 200 bytes and its kind twice, a text's within 110 and its characters as
// UTF-8.
std::size_t sizeEstimate(const DrawingList& drawing, const std::vector<RowCells>& visible) {
    std::size_t size = chartHeader.size() + 16;
    std::size_t nextRun = 0;
    for (const DrawingStep& step : drawing.steps) {
        if (const auto* text = std::get_if<TextStep>(&step)) {
            if (!visible[nextRun++].none()) size += 110 + 3 * text->bytes.size();
        } else if (const auto* line = std::get_if<LineStep>(&step)) {
            size += 200 + 2 * line->productKind.size();
        } else if (std::holds_alternative<BoxStep>(step)) {
            size += 160;
        } else if (const auto* fill = std::get_if<FillStep>(&step)) {
            size += 80 + 24 * fill->points.size();
        }
    }
    return size;
}

}  // namespace

std::string chartSvg(const DrawingList& drawing) {
    // A run whose every cell a later run's box covers leaves nothing to see; it is left out.
    const std::vector<RowCells> visible = visibleTextCells(drawing, ScrollEffect::none);
    SvgText out(sizeEstimate(drawing, visible));
    out << headerOf(drawing);
    GraphicsScreen graphics;  // maps and clips only
    std::size_t nextRun = 0;
    for (const DrawingStep& step : drawing.steps) {
        std::visit(Overloaded{
                       [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                       [&](const LineStep& line) { appendLine(out, line, graphics); },
                       [&](const BoxStep& box) { appendBox(out, box, graphics); },
                       [&](const FillStep& fill) { appendFill(out, fill, graphics); },
                       [&](const TextStep& text) {
                           if (!visible[nextRun++].none()) appendText(out, text);
                       },
                       [&](const ScrollStep&) {},  // a chart never scrolls its text
                   },
                   step);
    }
    out << "</svg>\n";
    return out.finish();
}

}  // namespace mixchart

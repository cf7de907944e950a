#include "output/SvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
constexpr std::string_view header =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 640 350\" width=\"640\" height=\"480\" "
    "preserveAspectRatio=\"none\">\n"
    "<style>line,path{stroke-width:1;fill:none;vector-effect:non-scaling-stroke}.frame,.grid{stroke:#808080}"
    ".filter{stroke:#ffd000}.spur{stroke:#fff}rect{fill:#000}"
    "text{fill:#fff;font-family:monospace;font-size:13px}</style>\n"
    "<rect width=\"640\" height=\"350\"/>\n";

std::string_view classOf(LineKind kind) {
    switch (kind) {
    case LineKind::frame: return "frame";
    case LineKind::grid: return "grid";
    case LineKind::filterOutline: return "filter";
    case LineKind::spurLine: return "spur";
    }
    return "spur";
}

void appendCoordinate(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    out += text;
}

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
void appendDashes(std::string& out, std::uint16_t pattern, const Stroke& stroke) {
    if (pattern == solidLine) return;
    const double perPixel = std::hypot(stroke.x2 - stroke.x1, stroke.y2 - stroke.y1) / stroke.pixels;
    out += " stroke-dasharray=\"";
    const std::vector<int> runs = dashRuns(pattern);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) out += ' ';
        appendCoordinate(out, runs[i] * perPixel);
    }
    out += '"';
}

void appendStroke(std::string& out, const Stroke& s) {
    out += " x1=\"";
    appendCoordinate(out, s.x1);
    out += "\" y1=\"";
    appendCoordinate(out, s.y1);
    out += "\" x2=\"";
    appendCoordinate(out, s.x2);
    out += "\" y2=\"";
    appendCoordinate(out, s.y2);
    out += '"';
}

// A spur line's grey by its level: the strongest brightest, white at 0 dBc and above, each 10 dB
// below a twentieth darker, down to 55% at -90 dBc and below, still above the grid's grey.
std::string levelGrey(float level) {
    const double brightness = 1 - 0.45 * std::clamp(-static_cast<double>(level) / 90, 0.0, 1.0);
    const int grey = static_cast<int>(std::lround(255 * brightness));
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", grey, grey, grey);
    return text;
}

// The code page 437 bytes as UTF-8, XML-escaped.
void appendEscaped(std::string& out, std::string_view codes) {
    for (const char code : codes) {
        const char32_t glyph = cp437ToUnicode(static_cast<unsigned char>(code));
        switch (glyph) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        case U'"': out += "&quot;"; break;
        case U'\'': out += "&apos;"; break;
        default: appendUtf8(out, glyph);
        }
    }
}

// What a browser shows over a spur line: its letter, N and M, its kind and its level,
// "A  N= -3 M= 4  image  -45 dBc".
void appendSpurTitle(std::string& out, const LineStep& line) {
    out += "<title>";
    if (line.label != 0) {
        appendEscaped(out, std::string_view(reinterpret_cast<const char*>(&line.label), 1));
        out += "  ";
    }
    out += "N= " + bareNumber(line.n) + " M= " + bareNumber(line.m) + "  ";
    out += line.productKind;
    if (line.level) out += "  " + bareNumber(*line.level) + " dBc";
    out += "</title>";
}

void appendLine(std::string& out, const LineStep& line, const GraphicsScreen& graphics) {
    const std::optional<GraphicsScreen::PixelSegment> segment =
        graphics.pixelSegment(line.ax, line.ay, line.bx, line.by);
    if (!segment) return;
    const Stroke stroke = strokeOf(*segment);
    out += "<line class=\"";
    out += classOf(line.kind);
    out += '"';
    const bool product = line.kind == LineKind::spurLine && !line.productKind.empty();
    if (product) {
        out += " data-n=\"" + std::to_string(line.n) + "\" data-m=\"" + std::to_string(line.m) + "\" data-kind=\"";
        out += line.productKind;
        out += '"';
        if (line.level) {
            out += " data-level=\"";
            appendNumber(out, *line.level);
            out += "\" stroke=\"" + levelGrey(*line.level) + '"';
        }
    }
    appendStroke(out, stroke);
    appendDashes(out, line.pattern, stroke);
    if (!product) {
        out += "/>\n";
        return;
    }
    out += '>';
    appendSpurTitle(out, line);
    out += "</line>\n";
}

// A box as one path of its four sides (the chart's frame is solid).
void appendBox(std::string& out, const BoxStep& box, const GraphicsScreen& graphics) {
    std::string d;
    for (const auto& side : graphics.boxSides(box.ax, box.ay, box.bx, box.by)) {
        if (!side) continue;
        const Stroke s = strokeOf(*side);
        d += d.empty() ? "M" : " M";
        appendCoordinate(d, s.x1);
        d += ' ';
        appendCoordinate(d, s.y1);
        d += 'L';
        appendCoordinate(d, s.x2);
        d += ' ';
        appendCoordinate(d, s.y2);
    }
    if (d.empty()) return;
    out += "<path class=\"";
    out += classOf(box.kind);
    out += "\" d=\"" + d + "\"/>\n";
}

// The cells of a run cleared, and its characters over them, 8 pixels apart.
void appendText(std::string& out, const TextStep& text) {
    const int x = (text.column - 1) * cellWidth;
    const int y = (text.row - 1) * cellHeight;
    const std::string width = std::to_string(static_cast<int>(text.bytes.size()) * cellWidth);
    out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + width +
           "\" height=\"14\"/><text xml:space=\"preserve\" x=\"" + std::to_string(x) + "\" y=\"" +
           std::to_string(y + 11) + "\" textLength=\"" + width + "\">";
    appendEscaped(out, text.bytes);
    out += "</text>\n";
}

}  // namespace

std::string chartSvg(const DrawingList& drawing) {
    std::string out(header);
    out.reserve(160 * 1024);
    Raster unused;  // the graphics screen maps and clips; nothing is drawn on it
    GraphicsScreen graphics(unused);
    for (const DrawingStep& step : drawing.steps) {
        std::visit(Overloaded{
                       [&](const WindowStep& w) { graphics.setWindow(w.x1, w.y1, w.x2, w.y2); },
                       [&](const LineStep& line) { appendLine(out, line, graphics); },
                       [&](const BoxStep& box) { appendBox(out, box, graphics); },
                       [&](const TextStep& text) { appendText(out, text); },
                       [&](const ScrollStep&) {},  // a chart never scrolls its text
                   },
                   step);
    }
    out += "</svg>\n";
    return out;
}

}  // namespace mixchart

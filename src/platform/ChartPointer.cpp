/*
 * Turns a pointer position on a finished chart into a title line. The constructor replays the
 * drawing list once, keeping the clipped pixel ends of each visible spur line and the scale from
 * pixels to world coordinates. Each lookup then needs only these: it converts the pixel to world
 * units for the frame's frequency and offset, and searches the kept lines in pixel units for the
 * nearest.
 */
#include "platform/ChartPointer.h"

#include <cmath>
#include <string_view>

#include "console/Cp437.h"
#include "console/GraphicsScreen.h"
#include "console/NumberFormat.h"

namespace mixchart {

namespace {

// The point is projected on the segment and t is held to 0..1, so beyond an end the distance is to
// that end. From (3, 4) to the segment (0, 0)-(10, 0), t is 0.3 and the distance 4. A segment of
// one pixel has length 0 and keeps t at 0, avoiding a division by zero.
double distanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double lengthSquared = dx * dx + dy * dy;
    double t = lengthSquared > 0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

}  // namespace

ChartPointer::ChartPointer(const DrawingList& drawing) : frame_(drawing.frame) {
    Raster unused;  // the graphics screen maps and clips; nothing is drawn on it
    GraphicsScreen graphics(unused);
    for (const DrawingStep& step : drawing.steps) {
        if (const auto* window = std::get_if<WindowStep>(&step)) {
            graphics.setWindow(window->x1, window->y1, window->x2, window->y2);
        } else if (const auto* line = std::get_if<LineStep>(&step); line && line->kind == LineKind::spurLine) {
            if (auto pixels = graphics.pixelSegment(line->ax, line->ay, line->bx, line->by)) {
                spurs_.push_back({static_cast<double>(pixels->x0), static_cast<double>(pixels->y0),
                                  static_cast<double>(pixels->x1), static_cast<double>(pixels->y1), line->n, line->m,
                                  line->label, line->level});
            }
        }
    }
    // Read after the loop, so the scale is that of the last window set, while each spur line was
    // mapped by the window in force when it was drawn.
    worldX0_ = graphics.worldX(0);
    worldXPerPixel_ = graphics.worldX(1) - worldX0_;
    worldY0_ = graphics.worldY(0);
    worldYPerPixel_ = graphics.worldY(1) - worldY0_;
}

std::optional<std::string> ChartPointer::titleAt(int x, int y) const {
    if (!frame_) return std::nullopt;
    const double worldX = worldX0_ + x * worldXPerPixel_;
    const double worldY = worldY0_ + y * worldYPerPixel_;
    if (!frame_->contains(worldX, worldY)) return std::nullopt;

    std::string title = "MIXCHART - F= ";
    title += bareNumber(static_cast<float>(frame_->frequencyAt(worldX)));
    title += " OFFSET= ";
    title += bareNumber(static_cast<float>(frame_->offsetAt(worldY)));

    const DrawnSpur* nearest = nullptr;
    // Starting at the reach itself, with <= below, lets a line exactly 4 pixels away still be
    // named.
    double nearestDistance = pointerReach;
    for (const DrawnSpur& spur : spurs_) {
        const double distance = distanceToSegment(x, y, spur.x0, spur.y0, spur.x1, spur.y1);
        if (distance <= nearestDistance) {  // a later line at the same distance wins
            nearest = &spur;
            nearestDistance = distance;
        }
    }
    if (nearest == nullptr) return title;
    title += "  ";
    if (nearest->label != 0) {
        appendUtf8(title, cp437ToUnicode(nearest->label));
        title += ' ';
    }
    title += "N= ";
    title += bareNumber(nearest->n);
    title += " M= ";
    title += bareNumber(nearest->m);
    if (nearest->level) {
        title += "  ";
        title += bareNumber(*nearest->level);
        title += " dBc";
    }
    return title;
}

}  // namespace mixchart

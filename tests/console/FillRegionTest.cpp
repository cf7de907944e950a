// Filled regions on the raster against the pixel-centre rule worked out in the test: a pixel is
// inside where a ray from its centre crosses the rings an odd number of times (centres within a
// hair of an edge are not judged), and the shade's dots are that many of every 4x4 block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "console/GraphicsScreen.h"
#include "console/Raster.h"

namespace mixchart {
namespace {

using Points = std::vector<std::array<float, 2>>;

// Whether the centre (x, y) is inside by the even-odd rule, and whether it is near an edge.
struct Judged {
    bool inside = false;
    bool nearEdge = false;
};

Judged judge(const Points& points, const std::vector<std::size_t>& starts, double x, double y) {
    Judged j;
    for (std::size_t r = 0; r < starts.size(); ++r) {
        const std::size_t from = starts[r], to = r + 1 < starts.size() ? starts[r + 1] : points.size();
        for (std::size_t i = from; i < to; ++i) {
            const auto& a = points[i];
            const auto& b = points[i + 1 < to ? i + 1 : from];
            const double ax = a[0], ay = a[1], bx = b[0], by = b[1];
            const double length = std::hypot(bx - ax, by - ay);
            const double t = std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / (length * length), 0.0, 1.0);
            if (std::hypot(ax + t * (bx - ax) - x, ay + t * (by - ay) - y) < 1e-6) j.nearEdge = true;
            if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay)) j.inside = !j.inside;
        }
    }
    return j;
}

TEST(FillRegion, ThePixelsWhoseCentresAreInside) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-40, 680), y(-40, 390);
    int judged = 0;
    for (int k = 0; k < 40; ++k) {
        // An outline of 3 to 7 points and, now and then, a second ring inside it (a hole by
        // the even-odd rule, or an island where they cross).
        Points points;
        std::vector<std::size_t> starts{0};
        const int n = std::uniform_int_distribution<int>(3, 7)(random);
        for (int i = 0; i < n; ++i) points.push_back({x(random), y(random)});
        if (k % 3 == 0) {
            starts.push_back(points.size());
            for (int i = 0; i < 4; ++i) points.push_back({x(random), y(random)});
        }
        Raster raster;
        GraphicsScreen graphics(raster);  // no window: the coordinates are pixel positions
        graphics.fillRegion(points, starts, 16);
        for (int py = 0; py < rasterHeight; ++py) {
            for (int px = 0; px < rasterWidth; ++px) {
                const Judged j = judge(points, starts, px, py);
                if (j.nearEdge) continue;
                ++judged;
                ASSERT_EQ(raster.pixel(px, py) != 0, j.inside) << "region " << k << " pixel " << px << "," << py;
            }
        }
    }
    EXPECT_GT(judged, 40 * 200000);
}

TEST(FillRegion, AShadeIsThatManyDotsOfEvery4x4Block) {
    const Points square{{0, 0}, {640, 0}, {640, 350}, {0, 350}};
    for (std::uint8_t shade = 0; shade <= 16; ++shade) {
        Raster raster;
        GraphicsScreen graphics(raster);
        graphics.fillRegion(square, {0}, shade, 5);
        for (int by = 0; by + 4 <= 348; by += 4) {
            for (int bx = 0; bx + 4 <= rasterWidth; bx += 4) {
                int dots = 0;
                for (int yy = by; yy < by + 4; ++yy) {
                    for (int xx = bx; xx < bx + 4; ++xx) dots += raster.pixel(xx, yy) == 5 ? 1 : 0;
                }
                ASSERT_EQ(dots, shade) << "block " << bx << "," << by;
            }
        }
    }
}

}  // namespace
}  // namespace mixchart

#include "model/PlaneGeometry.h"

// CGAL's own checks stay on in every build: its sweep (5.5) can go wrong where the edges of the
// polygons overlap along a line, which the shadows' shared walls make common, and only its checks
// say so.
#define CGAL_DEBUG
#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_set_2.h>
#include <CGAL/Polygon_with_holes_2.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>

namespace mixchart::geometry {

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using KernelPoint = Kernel::Point_2;
using Polygon = CGAL::Polygon_2<Kernel>;
using Holed = CGAL::Polygon_with_holes_2<Kernel>;
using PolygonSet = CGAL::Polygon_set_2<Kernel>;
using Exact = boost::multiprecision::mpq_rational;

Kernel::FT numberOf(const Rational& value) { return Kernel::FT(Exact(value.get_mpq_t())); }

Rational rationalOf(const Kernel::FT& value) {
    const Exact& exact = CGAL::exact(value);
    return Rational(exact.backend().data());
}

Polygon polygonOf(const Ring& ring) {
    Polygon polygon;
    for (const Point& point : ring) polygon.push_back(KernelPoint(numberOf(point.p), numberOf(point.q)));
    return polygon;
}

Ring ringOf(const Polygon& polygon) {
    Ring ring;
    ring.reserve(polygon.size());
    for (const KernelPoint& point : polygon.container()) ring.push_back({rationalOf(point.x()), rationalOf(point.y())});
    return ring;
}

}  // namespace

Extent extentOf(const Ring& ring) {
    Extent extent{ring.front().p, ring.front().p, ring.front().q, ring.front().q};
    for (const Point& point : ring) {
        extent.pMin = std::min(extent.pMin, point.p);
        extent.pMax = std::max(extent.pMax, point.p);
        extent.qMin = std::min(extent.qMin, point.q);
        extent.qMax = std::max(extent.qMax, point.q);
    }
    return extent;
}

namespace {

// A polygon set that CGAL left broken when its checks failed: its destructor would walk the
// broken arrangement, so it is kept, never destroyed (such failures are rare and each costs one).
void keepBroken(PolygonSet* broken) {
    static std::vector<PolygonSet*>* const kept = new std::vector<PolygonSet*>;
    kept->push_back(broken);
}

// The regions without the cuts, the cuts joined in the order given; none where CGAL's checks fail.
std::optional<PolygonSet> differenceOf(const std::vector<PolygonWithHoles>& regions, const std::vector<Polygon>& cuts) {
    auto result = std::make_unique<PolygonSet>();
    auto cover = std::make_unique<PolygonSet>();
    try {
        for (const PolygonWithHoles& region : regions) {
            Holed holed(polygonOf(region.outline));
            for (const Ring& hole : region.holes) holed.add_hole(polygonOf(hole));
            result->join(holed);
        }
        if (!cuts.empty()) {
            cover->join(cuts.begin(), cuts.end());
            result->difference(*cover);
        }
    } catch (const CGAL::Failure_exception&) {
        keepBroken(result.release());
        keepBroken(cover.release());
        return std::nullopt;
    }
    return std::move(*result);
}

}  // namespace

std::vector<PolygonWithHoles> without(const std::vector<PolygonWithHoles>& regions, const std::vector<Ring>& cuts) {
    // Each cut once: the same polygon twice only overlaps itself.
    std::vector<Ring> distinct = cuts;
    std::sort(distinct.begin(), distinct.end(), [](const Ring& a, const Ring& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const Point& x, const Point& y) {
            return x.p < y.p || (x.p == y.p && x.q < y.q);
        });
    });
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<Polygon> polygons;
    polygons.reserve(distinct.size());
    for (const Ring& cut : distinct) polygons.push_back(polygonOf(cut));
    // CGAL 5.5's sweep can fail its own checks where edges overlap along a line, depending on the
    // order it meets them in: the same exact answer is then taken with the cuts in other orders.
    std::optional<PolygonSet> result;
    std::mt19937 shuffle(1);
    for (int attempt = 0; !result; ++attempt) {
        if (attempt == 16) throw std::runtime_error("the exact plane geometry failed on these polygons");
        if (attempt > 0) std::shuffle(polygons.begin(), polygons.end(), shuffle);
        result = differenceOf(regions, polygons);
    }
    std::vector<Holed> parts;
    result->polygons_with_holes(std::back_inserter(parts));
    std::vector<PolygonWithHoles> answer;
    answer.reserve(parts.size());
    for (const Holed& part : parts) {
        PolygonWithHoles& polygon = answer.emplace_back(PolygonWithHoles{ringOf(part.outer_boundary()), {}});
        for (auto hole = part.holes_begin(); hole != part.holes_end(); ++hole) polygon.holes.push_back(ringOf(*hole));
    }
    return answer;
}

}  // namespace mixchart::geometry

#include "model/PlaneGeometry.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_set_2.h>
#include <CGAL/Polygon_with_holes_2.h>

#include <algorithm>
#include <iterator>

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

std::vector<PolygonWithHoles> without(const std::vector<PolygonWithHoles>& regions, const std::vector<Ring>& cuts) {
    PolygonSet result;
    for (const PolygonWithHoles& region : regions) {
        Holed holed(polygonOf(region.outline));
        for (const Ring& hole : region.holes) holed.add_hole(polygonOf(hole));
        result.join(holed);
    }
    if (!cuts.empty()) {
        std::vector<Polygon> polygons;
        polygons.reserve(cuts.size());
        for (const Ring& cut : cuts) polygons.push_back(polygonOf(cut));
        PolygonSet cover;
        cover.join(polygons.begin(), polygons.end());
        result.difference(cover);
    }
    std::vector<Holed> parts;
    result.polygons_with_holes(std::back_inserter(parts));
    std::vector<PolygonWithHoles> answer;
    answer.reserve(parts.size());
    for (const Holed& part : parts) {
        PolygonWithHoles& polygon = answer.emplace_back(PolygonWithHoles{ringOf(part.outer_boundary()), {}});
        for (auto hole = part.holes_begin(); hole != part.holes_end(); ++hole) polygon.holes.push_back(ringOf(*hole));
    }
    return answer;
}

}  // namespace mixchart::geometry

// Exact polygons of the plane of plans and their Booleans, from CGAL's 2-D regularized Boolean
// set operations on an exact rational kernel: the one place that includes CGAL.
#pragma once

#include <vector>

#include "model/Exact.h"

namespace mixchart::geometry {

// A plan (P, Q).
struct Point {
    Rational p;
    Rational q;

    bool operator==(const Point&) const = default;
};

// Not closed; an outline counter-clockwise, a hole clockwise.
using Ring = std::vector<Point>;

// The least and the largest P and Q of a ring's points.
struct Extent {
    Rational pMin, pMax, qMin, qMax;
};

Extent extentOf(const Ring& ring);

struct PolygonWithHoles {
    Ring outline;
    std::vector<Ring> holes;
};

// The regions minus the union of the cuts, regularized (the closure of the interior): each
// connected part a polygon with its holes. Each cut is a simple counter-clockwise ring of positive
// area.
std::vector<PolygonWithHoles> without(const std::vector<PolygonWithHoles>& regions, const std::vector<Ring>& cuts);

}  // namespace mixchart::geometry

// One tuple's rule in one sweep over the plane of plans (P, Q): its conditions in (F, P, Q, t)
// (DualRules.h) without F, by Fourier-Motzkin elimination. Those in P and Q alone say where it can
// count, a convex polygon; those with t the planes its margin is at least (the least margin it
// leaves is their largest there: convex); all of them at t = 0 where it counts, its shadow on the
// plane of plans. The conflict's parts are half-planes; the polygons they make are the geometry's.
#pragma once

#include <optional>
#include <vector>

#include "model/DualRules.h"
#include "model/LinearForms.h"

namespace mixchart::exact {

// t >= p * P + q * Q + constant.
template <typename Number>
struct Plane {
    Number p;
    Number q;
    Number constant;

    Number at(const Number& atP, const Number& atQ) const { return p * atP + q * atQ + constant; }
};

template <typename Number>
struct DualConflict {
    std::vector<Condition<Number, 2>> domain;  // in (P, Q): where it can count
    std::vector<Plane<Number>> planes;         // its margin: the largest of them
    std::vector<Condition<Number, 2>> shadow;  // in (P, Q): where it counts, at t = 0

    // The least margin it leaves at (P, Q); none (+infinity) outside its domain or where no plane
    // bounds it.
    std::optional<Number> marginAt(const Number& p, const Number& q) const {
        for (const Condition<Number, 2>& c : domain) {
            const Number v = c.coefficient[0] * p + c.coefficient[1] * q + c.constant;
            if (c.strict ? !(v > 0) : v < 0) return std::nullopt;
        }
        std::optional<Number> largest;
        for (const Plane<Number>& plane : planes) {
            const Number v = plane.at(p, q);
            if (!largest || v > *largest) largest = v;
        }
        return largest;
    }
};

// The rule's conditions without F: the margin's planes from those with t (its coefficient is
// never below 0 in the rules), the domain from the others, the shadow from all at t = 0.
template <typename Number, std::size_t Capacity>
DualConflict<Number> dualConflictOf(const Conditions<Number, 4, Capacity>& conditions) {
    DualConflict<Number> conflict;
    for (const Condition<Number, 3>& c : withoutFirst<Number, 4>(conditions)) {
        const Condition<Number, 2> atZero{{c.coefficient[0], c.coefficient[1]}, c.constant, c.strict};
        conflict.shadow.push_back(atZero);
        const Number& t = c.coefficient[2];
        if (signOf(t) == 0) {
            conflict.domain.push_back(atZero);
        } else {
            conflict.planes.push_back({-c.coefficient[0] / t, -c.coefficient[1] / t, -c.constant / t});
        }
    }
    return conflict;
}

}  // namespace mixchart::exact

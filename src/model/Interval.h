// An interval of one unknown (a swept frequency F, a fixed frequency P) whose ends may be open,
// narrowed by linear conditions: one type for the spur-free bands and the plan, in any of the
// exact numbers (Exact.h, which gives each its signOf).
#pragma once

#include "model/Exact.h"

namespace mixchart {

template <typename Number>
struct Interval {
    Number low;
    Number high;
    bool lowOpen = false;
    bool highOpen = false;
    bool none = false;  // a condition that no value meets

    bool empty() const { return none || high < low || (low == high && (lowOpen || highOpen)); }

    bool contains(const Number& x) const {
        return !none && (low < x || (low == x && !lowOpen)) && (x < high || (x == high && !highOpen));
    }

    // What is left where slope * x + intercept >= 0, or > 0 when strict.
    void meet(const Number& slope, const Number& intercept, bool strict) {
        const int direction = signOf(slope);
        if (direction == 0) {
            const int sign = signOf(intercept);
            if (sign < 0 || (strict && sign == 0)) none = true;
            return;
        }
        meetRoot(direction, -intercept / slope, strict);
    }

    // What is left at or above `root` (direction > 0) or at or below it (< 0), open at it when
    // strict: a condition whose slope has that sign and whose root that is.
    void meetRoot(int direction, const Number& root, bool strict) {
        if (direction > 0) {
            if (root > low) {
                low = root;
                lowOpen = strict;
            } else if (root == low) {
                lowOpen = lowOpen || strict;
            }
        } else {
            if (root < high) {
                high = root;
                highOpen = strict;
            } else if (root == high) {
                highOpen = highOpen || strict;
            }
        }
    }
};

}  // namespace mixchart

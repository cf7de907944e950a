// The spur products (N, M) of a range of orders: non-zero whole numbers of opposite signs with
// minOrder <= |N| + |M| <= maxOrder, N ascending, then M ascending.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace mixchart {

// A loop limit: the nearest whole number, an exact half going to the even neighbour.
inline std::int16_t toLoopLimit(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded > -32768.0)) return -32768;  // also NaN
    if (rounded > 32767.0) return 32767;
    return static_cast<std::int16_t>(rounded);
}

// Calls visit(n, m) for every spur product of the orders, in order.
template <typename Visit>
void forEachSpurPair(float minOrder, float maxOrder, Visit&& visit) {
    const int nLimit = toLoopLimit(static_cast<double>(maxOrder) - 1);
    for (int n = -nLimit; n <= nLimit; ++n) {
        if (n == 0) continue;
        const int mLimit = toLoopLimit(static_cast<double>(maxOrder) - std::abs(n));
        for (int m = -mLimit; m <= mLimit; ++m) {
            const float order = static_cast<float>(std::abs(n) + std::abs(m));
            const bool oppositeSigns = (n < 0) != (m < 0);
            if (m != 0 && oppositeSigns && minOrder <= order && order <= maxOrder) {
                visit(static_cast<std::int16_t>(n), static_cast<std::int16_t>(m));
            }
        }
    }
}

}  // namespace mixchart

// The spur products (N, M) that a range of orders takes, in the order the table lists and the
// chart draws them.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace mixchart {

// `difference`, the designed set: N and M non-zero whole numbers of opposite signs with
// minOrder <= |N| + |M| <= maxOrder, N ascending, then M ascending. `all`: every pair of whole
// numbers, not both zero, within the orders, N from -floor(maxOrder) to floor(maxOrder), then M
// ascending. On the input side the pairs (0, M) are birdies: M*Flo reaches the output whatever
// the input, so they have no input frequency.
enum class ProductSet { difference, all };

// Where the spur lies: an input frequency that the product converts onto the wanted output (fixed
// output; fixed LO with a down-converter), or an output frequency that the product makes from the
// wanted input (fixed LO with an up-converter; fixed input). The swept frequency is on that side.
enum class SpurSide { input, output };

struct SpurProduct {
    std::int16_t n = 0;  // harmonic of the signal frequency
    std::int16_t m = 0;  // harmonic of the LO frequency

    bool operator==(const SpurProduct&) const = default;
};

// A box of orders, as a mixer's level table is one: |N| <= n and |M| <= m.
struct ProductBox {
    int n = 0;
    int m = 0;

    bool operator==(const ProductBox&) const = default;
};

// Whether a product is a birdie: N = 0 on the input side, a tone at the output with no input
// frequency. The table and the chart have no line for it.
inline bool isBirdie(SpurSide side, SpurProduct p) { return side == SpurSide::input && p.n == 0; }

// A loop limit: the nearest whole number, an exact half going to the even neighbour.
inline std::int16_t toLoopLimit(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded > -32768.0)) return -32768;  // also NaN
    if (rounded > 32767.0) return 32767;
    return static_cast<std::int16_t>(rounded);
}

// Whether a product is one of the designed set.
inline bool isDifferenceProduct(SpurProduct p) { return p.n != 0 && p.m != 0 && (p.n < 0) != (p.m < 0); }

// Calls visit(product) for every product of the set within the box, if any, in order. For
// `difference` the loops run N from -(maxOrder - 1) to maxOrder - 1 and M from -(maxOrder - |N|)
// to maxOrder - |N|, each limit rounded to a whole number; the order test then takes the
// products, so a fractional maxOrder loses none. For `all` the limits are the orders' whole
// parts, so (+-maxOrder, 0) is taken; the input side's birdies are visited too.
template <typename Visit>
void forEachProduct(ProductSet set, float minOrder, float maxOrder, const std::optional<ProductBox>& box,
                    Visit&& visit) {
    const auto inBox = [&](int n, int m) { return !box || (std::abs(n) <= box->n && std::abs(m) <= box->m); };
    if (set == ProductSet::all) {
        const int nLimit = toLoopLimit(std::floor(static_cast<double>(maxOrder)));
        for (int n = -nLimit; n <= nLimit; ++n) {
            const int mLimit = toLoopLimit(std::floor(static_cast<double>(maxOrder) - std::abs(n)));
            for (int m = -mLimit; m <= mLimit; ++m) {
                const float order = static_cast<float>(std::abs(n) + std::abs(m));
                if ((n != 0 || m != 0) && minOrder <= order && order <= maxOrder && inBox(n, m)) {
                    visit(SpurProduct{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)});
                }
            }
        }
        return;
    }
    const int nLimit = toLoopLimit(static_cast<double>(maxOrder) - 1);
    for (int n = -nLimit; n <= nLimit; ++n) {
        if (n == 0) continue;
        const int mLimit = toLoopLimit(static_cast<double>(maxOrder) - std::abs(n));
        for (int m = -mLimit; m <= mLimit; ++m) {
            const float order = static_cast<float>(std::abs(n) + std::abs(m));
            const bool oppositeSigns = (n < 0) != (m < 0);
            if (m != 0 && oppositeSigns && minOrder <= order && order <= maxOrder && inBox(n, m)) {
                visit(SpurProduct{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m)});
            }
        }
    }
}

}  // namespace mixchart

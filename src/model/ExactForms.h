// The exact core shared by the answers solved in the swept frequency F and the fixed frequency P:
// the wanted plan's frequencies and each product's spur frequency as exact linear forms in F and
// P, one description of each fixed case, in GMP's rationals or in either of the 128-bit forms
// (Exact.h). The screens' single-precision spur line (SpurLine) keeps the designed evaluation
// forms of the same relations.
#pragma once

#include <algorithm>

#include "model/Exact.h"
#include "model/LinearForms.h"
#include "model/Mixer.h"

namespace mixchart::exact {

// The wanted plan's input, LO and output, and a product's spur frequency, by the fixed case. With
// Fout = si*Fin + sl*Flo (si, sl = +-1):
//   fixed output (P = Fout, F = Fin): Flo = sl*(P - si*F), and N*Fx + M*Flo = Fout;
//   fixed LO, down (P = Flo, F = Fin): Fout = si*F + sl*P, and N*Fx + M*P = Fout;
//   fixed LO, up (P = Flo, F = Fout): Fin = si*(F - sl*P), and Fx = N*Fin + M*P;
//   fixed input (P = Fin, F = Fout): Flo = sl*(F - si*P), and Fx = N*P + M*Flo.
template <typename Number>
struct WantedPlan {
    // In (F, P): coefficient 0 of F, 1 of P.
    using Form = LinearForm<Number, 2>;
    FixedCase fixedCase;
    int si;
    int sl;

    static WantedPlan of(const MixerDescription& mixer) {
        return {mixer.fixedCase, mixer.inSign > 0 ? 1 : -1, mixer.loSign > 0 ? 1 : -1};
    }
    // The wanted product itself, (inSign, loSign).
    SpurProduct product() const { return {static_cast<std::int16_t>(si), static_cast<std::int16_t>(sl)}; }

    Form input() const {
        switch (fixedCase) {
        case FixedCase::fixedLoUp: return {{si, -si * sl}};
        case FixedCase::fixedInput: return {{0, 1}};
        default: return {{1, 0}};
        }
    }
    Form lo() const {
        switch (fixedCase) {
        case FixedCase::fixedOutput: return {{-sl * si, sl}};
        case FixedCase::fixedInput: return {{sl, -sl * si}};
        default: return {{0, 1}};
        }
    }
    Form output() const {
        switch (fixedCase) {
        case FixedCase::fixedOutput: return {{0, 1}};
        case FixedCase::fixedLoDown: return {{si, sl}};
        default: return {{1, 0}};
        }
    }
    // Not for a birdie: on the input side N is not 0.
    Form spur(SpurProduct product) const {
        const int n = product.n, m = product.m;
        switch (fixedCase) {
        case FixedCase::fixedOutput: return {{ratioOf<Number>(m * sl * si, n), ratioOf<Number>(1 - m * sl, n)}};
        case FixedCase::fixedLoDown: return {{ratioOf<Number>(si, n), ratioOf<Number>(sl - m, n)}};
        case FixedCase::fixedLoUp: return {{n * si, m - n * si * sl}};
        default: return {{m * sl, n - m * sl * si}};
        }
    }
};

// The orders as whole bounds: |N| + |M| from the smallest whole number not below the exact
// minimum to the largest not above the exact maximum.
struct WholeOrders {
    float min;
    float max;
};

inline WholeOrders wholeOrdersOf(const Rational& minOrder, const Rational& maxOrder) {
    return {static_cast<float>(std::max(ceilOf(minOrder), 0L)),
            static_cast<float>(std::min(floorOf(maxOrder), 32767L))};
}

// Every product of the mixer's set, box and orders that can count, in order: not the wanted
// product and not below the floor.
template <typename Visit>
void forEachCountedProduct(const MixerDescription& mixer, WholeOrders orders, Visit&& visit) {
    const SpurProduct wanted = WantedPlan<Rational>::of(mixer).product();
    forEachProduct(mixer.products, orders.min, orders.max, mixer.box, [&](SpurProduct product) {
        if (product == wanted) return;
        if (mixer.levels && belowFloor(*mixer.levels, product)) return;
        visit(product);
    });
}

}  // namespace mixchart::exact

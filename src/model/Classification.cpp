/*
 * Sorts a product by its (N, M) pair and the side the spurs lie on, through tests whose order
 * matters because the first match decides, and gives each kind its export name.
 */
#include "model/Classification.h"

#include <cstdlib>

namespace mixchart {

ProductKind classify(const MixerDescription& mixer, SpurProduct product) {
    const int n = product.n, m = product.m;
    const int in = mixer.inSign > 0 ? 1 : -1;
    const int lo = mixer.loSign > 0 ? 1 : -1;
    const bool outputSide = mixer.side == SpurSide::output;
    // Must come before the next test, which the wanted pair would also pass.
    if (n == in && m == lo) return ProductKind::wanted;
    if (std::abs(n) == 1 && std::abs(m) == 1) {
        // With signs (1, -1) on the output side, (-1, 1) is other, while (1, 1) and (-1, -1) are
        // images.
        return outputSide && n == -in && m == -lo ? ProductKind::other : ProductKind::image;
    }
    if (!outputSide && n == 2 * in && m == 2 * lo) return ProductKind::halfIf;
    if (n == 0) return outputSide ? ProductKind::loHarmonic : ProductKind::birdie;
    if (m == 0) return outputSide ? ProductKind::inputHarmonic : ProductKind::feedthrough;
    return ProductKind::other;
}

std::string_view kindName(ProductKind kind) {
    switch (kind) {
    case ProductKind::wanted: return "wanted";
    case ProductKind::image: return "image";
    case ProductKind::halfIf: return "half_if";
    case ProductKind::loHarmonic: return "lo_harmonic";
    case ProductKind::inputHarmonic: return "input_harmonic";
    case ProductKind::feedthrough: return "feedthrough";
    case ProductKind::birdie: return "birdie";
    case ProductKind::other: break;
    }
    return "other";
}

}  // namespace mixchart

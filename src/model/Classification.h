// What a spur product is to the mixer: the wanted product, its image, the half-IF response, a
// harmonic of one port, the feedthrough response, or another product.
#pragma once

#include <string_view>

#include "model/Mixer.h"
#include "model/Products.h"

namespace mixchart {

enum class ProductKind { wanted, image, halfIf, loHarmonic, inputHarmonic, feedthrough, birdie, other };

// wanted: (N, M) = (inSign, loSign). image: |N| = |M| = 1 and not wanted, except on the output
// side (-inSign, -loSign), the wanted product's own mirror, which is other. halfIf: (2 inSign,
// 2 loSign) on the input side. loHarmonic: N = 0 on the output side. inputHarmonic: M = 0 on the
// output side. feedthrough: M = 0 on the input side (Fout / N). birdie: N = 0 on the input side.
// other: the rest.
ProductKind classify(const MixerDescription& mixer, SpurProduct product);

// The kind as the exports write it: "wanted", "image", "half_if", "lo_harmonic",
// "input_harmonic", "feedthrough", "birdie", "other".
std::string_view kindName(ProductKind kind);

}  // namespace mixchart

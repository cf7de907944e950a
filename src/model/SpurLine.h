// One spur product's offset from the swept (or operating) frequency F: the spur's frequency Fx
// minus F, a straight line in F, as the screens evaluate it. Each fixed case has its own
// expressions, evaluated in double from the single-precision fields and the 16-bit N and M, in
// exactly the designed forms; the exact answers take the same relations from ExactForms.h.
//
// With Fout = inSign*Fin + loSign*Flo, the spur Fx of product (N, M) is
//   fixed output:      Flo = (outFreq - inSign*F) / loSign, and N*Fx + M*Flo = outFreq;
//   fixed LO, down:    Fout = inSign*F + loSign*loFreq, and N*Fx + M*loFreq = Fout;
//   fixed LO, up:      Fin = (F - loSign*loFreq) / inSign, and Fx = N*Fin + M*loFreq;
//   fixed input:       Flo = (F - inSign*inFreq) / loSign, and Fx = N*inFreq + M*Flo.
#pragma once

#include "model/Mixer.h"
#include "model/Products.h"

namespace mixchart {

class SpurLine {
public:
    // The mixer must have a fixed case.
    SpurLine(const MixerDescription& mixer, SpurProduct product);

    SpurProduct product() const { return {static_cast<std::int16_t>(n_), static_cast<std::int16_t>(m_)}; }

    // Fx - F at the swept frequency F.
    double offsetAt(double f) const;

    // The divisor of the offset: N*loSign, N, inSign or loSign by the case, never 0.
    double offsetDivisor() const;

    // The divisor of the crossing frequencies: 0 when the offset is the same at every F.
    double crossingDivisor() const;

    // The F at which the offset is zero, in the form the spur table evaluates it; 0 when the
    // crossing divisor is 0.
    double crossing() const;

    // The F at which the offset is d, in the form the chart evaluates it at its top and bottom
    // edges; only when the crossing divisor is not 0.
    double frequencyAt(double d) const;

private:
    FixedCase case_;
    double n_, m_, in_, lo_;
    double fixed_;  // the fixed frequency of the case
};

}  // namespace mixchart

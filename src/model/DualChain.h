// The wanted chain of two mixers and each tuple's frequencies, as exact linear forms in
// (F, P, Q): stage 1 converts the swept input F with LO1 to IF1, stage 2 converts IF1 with LO2
// to the output IF2, each as Fout = si*Fin + sl*Flo (si, sl = +-1, its conversion type's). P is
// stage 1's fixed frequency (IF1 or LO1), Q stage 2's (IF2 or LO2). A tuple (N1, M1; N2, M2)
// meets the IF1 node at Fy and the swept side at Fx: on the input side (a receiver) Fy is what
// (N2, M2) takes to IF2 and Fx what (N1, M1) takes to Fy; on the output side (a transmitter) Fy
// is what (N1, M1) makes of F and Fx what (N2, M2) makes of Fy.
#pragma once

#include <cstdlib>

#include "model/ExactForms.h"
#include "model/LinearForms.h"
#include "model/Mixer.h"

namespace mixchart::exact {

// What a stage holds fixed: its output (IF) or its LO.
enum class StageFixed { output, lo };

template <typename Number>
struct WantedChain {
    // In (F, P, Q): coefficient 0 of F, 1 of P, 2 of Q.
    using Form = LinearForm<Number, 3>;
    int si1, sl1, si2, sl2;
    StageFixed fixed1, fixed2;
    SpurSide side;  // stage 2's, by the one-mixer rule

    // The stages as described, each with an output or LO case.
    static WantedChain of(const MixerDescription& stage1, const MixerDescription& stage2) {
        const auto fixedOf = [](const MixerDescription& stage) {
            return stage.fixedCase == FixedCase::fixedOutput ? StageFixed::output : StageFixed::lo;
        };
        const auto sign = [](float s) { return s > 0 ? 1 : -1; };
        return {sign(stage1.inSign), sign(stage1.loSign), sign(stage2.inSign), sign(stage2.loSign),
                fixedOf(stage1),     fixedOf(stage2),     stage2.side};
    }

    Form input() const { return {{1, 0, 0}}; }
    // LO1 = sl1 * (IF1 - si1 * F) where IF1 is fixed.
    Form lo1() const { return fixed1 == StageFixed::output ? Form{{-sl1 * si1, sl1, 0}} : Form{{0, 1, 0}}; }
    Form if1() const { return fixed1 == StageFixed::output ? Form{{0, 1, 0}} : Form{{si1, sl1, 0}}; }
    // LO2 = sl2 * (IF2 - si2 * IF1) where IF2 is fixed.
    Form lo2() const { return fixed2 == StageFixed::output ? sum(Number(-sl2 * si2), if1(), Number(sl2), q()) : q(); }
    Form if2() const { return fixed2 == StageFixed::output ? q() : sum(Number(si2), if1(), Number(sl2), q()); }

    // Input side, N2 != 0: Fy with N2 * Fy + M2 * LO2 = IF2.
    Form node(int n2, int m2) const { return sum(ratioOf<Number>(1, n2), if2(), ratioOf<Number>(-m2, n2), lo2()); }
    // Input side, N1, N2 != 0: Fx with N1 * Fx + M1 * LO1 = Fy.
    Form response(int n1, int m1, int n2, int m2) const {
        return sum(ratioOf<Number>(1, n1), node(n2, m2), ratioOf<Number>(-m1, n1), lo1());
    }
    // Output side: Fy = N1 * F + M1 * LO1, and the spur Fx = N2 * Fy + M2 * LO2.
    Form outputNode(int n1, int m1) const { return sum(Number(n1), input(), Number(m1), lo1()); }
    Form outputSpur(int n1, int m1, int n2, int m2) const {
        return sum(Number(n2), outputNode(n1, m1), Number(m2), lo2());
    }

    // A tuple of two pairs that is no birdie: its frequency at the IF1 node, its spur on the swept
    // side, and the wanted frequency there (F on the input side, IF2 on the output side).
    Form nodeOf(int n1, int m1, int n2, int m2) const {
        return side == SpurSide::input ? node(n2, m2) : outputNode(n1, m1);
    }
    Form spurOf(int n1, int m1, int n2, int m2) const {
        return side == SpurSide::input ? response(n1, m1, n2, m2) : outputSpur(n1, m1, n2, m2);
    }
    Form sweptWanted() const { return side == SpurSide::input ? input() : if2(); }
    // Input side: a birdie of stage 2, |M2| LO2 less the output; a birdie of stage 1, its tone
    // T = |M1| LO1 at the IF1 node and S = N2 T + M2 LO2 that stage 2 makes of it.
    Form stage2Birdie(int m2) const { return sum(Number(std::abs(m2)), lo2(), Number(-1), if2()); }
    Form stage1Tone(int m1) const { return sum(Number(std::abs(m1)), lo1(), Number(0), q()); }
    Form stage1ToneOut(int m1, int n2, int m2) const { return sum(Number(n2), stage1Tone(m1), Number(m2), lo2()); }

private:
    static Form q() { return {{0, 0, 1}}; }
    // a * x + b * y.
    static Form sum(const Number& a, const Form& x, const Number& b, const Form& y) {
        Form result;
        for (std::size_t i = 0; i < 3; ++i) result.coefficient[i] = a * x[i] + b * y[i];
        return result;
    }
};

}  // namespace mixchart::exact

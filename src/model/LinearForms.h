// Linear forms and linear conditions over K unknowns (the swept frequency F, the fixed frequency
// P, later a second fixed frequency Q, and a margin t), in any of the exact numbers (Exact.h),
// and Fourier-Motzkin elimination of the first unknown: the conditions on the others that hold
// exactly where some value of the first meets them all. Each number has its signOf (Exact.h).
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "model/Exact.h"

namespace mixchart {

// value = sum of coefficient[i] * x_i.
template <typename Number, std::size_t K>
struct LinearForm {
    std::array<Number, K> coefficient;

    const Number& operator[](std::size_t i) const { return coefficient[i]; }
};

// sum of coefficient[i] * x_i + constant >= 0, or > 0 when strict.
template <typename Number, std::size_t K>
struct Condition {
    std::array<Number, K> coefficient;
    Number constant;
    bool strict = false;
};

// A few conditions kept in place, without the heap: the conditions of one rule.
template <typename Number, std::size_t K, std::size_t Capacity>
class Conditions {
public:
    Conditions(std::initializer_list<Condition<Number, K>> conditions) {
        for (const Condition<Number, K>& c : conditions) push_back(c);
    }
    void push_back(const Condition<Number, K>& condition) { items_[size_++] = condition; }
    const Condition<Number, K>* begin() const { return items_.data(); }
    const Condition<Number, K>* end() const { return items_.data() + size_; }

private:
    std::array<Condition<Number, K>, Capacity> items_{};
    std::size_t size_ = 0;
};

// The conditions on x_1 .. x_{K-1} that hold exactly where some x_0 meets all of them: those
// without x_0 as they are, then each lower bound on x_0 against each upper bound.
template <typename Number, std::size_t K, typename Range>
std::vector<Condition<Number, K - 1>> withoutFirst(const Range& conditions) {
    static_assert(K >= 2);
    std::vector<Condition<Number, K - 1>> result;
    const auto rest = [](const Condition<Number, K>& c) {
        Condition<Number, K - 1> r{{}, c.constant, c.strict};
        for (std::size_t i = 1; i < K; ++i) r.coefficient[i - 1] = c.coefficient[i];
        return r;
    };
    for (const Condition<Number, K>& c : conditions) {
        if (signOf(c.coefficient[0]) == 0) result.push_back(rest(c));
    }
    for (const Condition<Number, K>& lower : conditions) {
        if (signOf(lower.coefficient[0]) <= 0) continue;
        for (const Condition<Number, K>& upper : conditions) {
            if (signOf(upper.coefficient[0]) >= 0) continue;
            const Number wl = -upper.coefficient[0], wu = lower.coefficient[0];
            Condition<Number, K - 1> combined{
                {}, wl * lower.constant + wu * upper.constant, lower.strict || upper.strict};
            for (std::size_t i = 1; i < K; ++i) {
                combined.coefficient[i - 1] = wl * lower.coefficient[i] + wu * upper.coefficient[i];
            }
            result.push_back(combined);
        }
    }
    return result;
}

}  // namespace mixchart

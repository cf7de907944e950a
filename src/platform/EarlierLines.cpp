/*
 * Keeps scrolled-off rows in a queue and composes a screen from them and the live rows. offset_
 * counts back from the queue's end.
 */
#include "platform/EarlierLines.h"

#include <algorithm>

namespace mixchart {

void EarlierLines::add(std::string_view row) {
    lines_.emplace_back(row.substr(0, screenColumns));
    if (lines_.size() > kept) lines_.pop_front();
}

void EarlierLines::move(int lines) {
    if (lines >= 0) {
        offset_ = std::min(lines_.size(), offset_ + static_cast<std::size_t>(lines));
    } else {
        // Widened before the negation, because the most negative int has no positive int
        // counterpart.
        const auto forward = static_cast<std::size_t>(-static_cast<long long>(lines));
        offset_ = offset_ > forward ? offset_ - forward : 0;
    }
}

TextScreen EarlierLines::view(const TextScreen& live) const {
    TextScreen screen;
    const std::size_t earlier = lines_.size();
    const std::size_t top = earlier - std::min(offset_, earlier);
    for (int row = 1; row <= printWindowRows; ++row) {
        const std::size_t line = top + static_cast<std::size_t>(row - 1);
        const std::string_view text =
            line < earlier ? std::string_view(lines_[line]) : live.rowView(static_cast<int>(line - earlier) + 1);
        screen.write(row, 1, text);
    }
    screen.write(screenRows, 1, mark);
    return screen;
}

}  // namespace mixchart

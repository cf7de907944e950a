// The lines that went off the top of the print window, the last 2,000, and a view of them over the
// screen that the interactive back ends move at an entry wait (PageUp, PageDown, the wheel): the
// earlier lines and the live print window as one run of lines, shown some lines above the live
// screen, with a mark on the bottom row.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "console/TextScreen.h"

namespace mixchart {

class EarlierLines {
public:
    static constexpr std::size_t kept = 2000;
    static constexpr int pageLines = printWindowRows - 1;  // a line of the last page stays in view
    // On the bottom row of the view from its first column, in reverse video.
    static constexpr std::string_view mark = " EARLIER LINES - PageUp/PageDown to page, any other key returns ";

    // A row gone off the top (code page 437 bytes); the oldest is dropped past the last 2,000.
    void add(std::string_view row);

    // The view `lines` further back (negative: forward), no further than the first line kept and
    // no nearer than the live screen.
    void move(int lines);
    void returnToLive() { offset_ = 0; }
    bool viewing() const { return offset_ > 0; }

    // The screen while viewing: rows 1 to 24 the run of lines, row 25 the mark.
    TextScreen view(const TextScreen& live) const;

private:
    std::deque<std::string> lines_;
    std::size_t offset_ = 0;  // lines above the live screen; 0: the live screen
};

}  // namespace mixchart

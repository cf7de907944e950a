// The kept lines and the view of them that PageUp, PageDown and the wheel move.
#include "platform/EarlierLines.h"

#include <gtest/gtest.h>

#include <string>

namespace mixchart {
namespace {

TextScreen liveScreen() {
    TextScreen live;
    for (int row = 1; row <= printWindowRows; ++row) live.write(row, 1, "live " + std::to_string(row));
    live.write(screenRows, 1, "status");
    return live;
}

// From the live screen, each move and the view after it: 50 lines kept, pages of 23.
TEST(EarlierLines, TheViewStopsAtTheFirstLineKeptAndAtTheLiveScreen) {
    EarlierLines earlier;
    for (int line = 1; line <= 50; ++line) earlier.add("line " + std::to_string(line));
    const TextScreen live = liveScreen();
    struct Case {
        int move;
        const char* top;
        const char* bottom;  // row 24
    };
    const Case cases[] = {
        {EarlierLines::pageLines, "line 28", "live 1"},  // a line of the live screen stays in view
        {EarlierLines::pageLines, "line 5", "line 28"},
        {EarlierLines::pageLines, "line 1", "line 24"},  // no further than the first line
        {3, "line 1", "line 24"},
        {-EarlierLines::pageLines, "line 24", "line 47"},
        {-3, "line 27", "line 50"},
        {-EarlierLines::pageLines, "line 50", "live 23"},
    };
    for (const Case& c : cases) {
        earlier.move(c.move);
        ASSERT_TRUE(earlier.viewing());
        const TextScreen view = earlier.view(live);
        EXPECT_EQ(view.rowText(1), c.top) << c.move << " to " << c.top;
        EXPECT_EQ(view.rowText(printWindowRows), c.bottom) << c.move << " to " << c.top;
        EXPECT_EQ(view.rowView(screenRows), EarlierLines::mark.substr(0, EarlierLines::mark.size() - 1));
    }
    earlier.move(-EarlierLines::pageLines);  // past the live screen: the live screen
    EXPECT_FALSE(earlier.viewing());
    earlier.move(3);
    earlier.returnToLive();
    EXPECT_FALSE(earlier.viewing());
}

TEST(EarlierLines, TheLast2000AreKept) {
    EarlierLines earlier;
    earlier.move(EarlierLines::pageLines);  // nothing kept: nothing to view
    EXPECT_FALSE(earlier.viewing());
    for (int line = 1; line <= 2005; ++line) earlier.add("line " + std::to_string(line));
    earlier.move(3000);
    const TextScreen view = earlier.view(liveScreen());
    EXPECT_EQ(view.rowText(1), "line 6");
    EXPECT_EQ(view.rowText(printWindowRows), "line 29");
}

}  // namespace
}  // namespace mixchart

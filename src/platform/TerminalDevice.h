// The interactive back end: shows the 80x25 screen at the top-left of the terminal through
// ncursesw and reads the keyboard raw. Terminal modes are restored on every way out: the
// program's end, an exception unwinding past it, and every signal that ends the program
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, ...: endingSignals), which ends it at once wherever
// it is, even in a blocked printer write.
#pragma once

#include "console/Device.h"
#include "console/KeyDecoder.h"
#include "platform/EarlierLines.h"

#include <optional>
#include <string>
#include <string_view>

struct screen;  // the curses SCREEN, declared here so that callers need no curses header

namespace mixchart {

// Puts the terminal back as it was before a TerminalDevice took it, at once and from anywhere
// (it makes only async-signal-safe calls): for an end that cannot unwind, a failed allocation.
// Nothing when no terminal is taken.
void restoreTerminalAtOnce();

class TerminalDevice final : public Device {
public:
    // Takes over the terminal. Throws std::runtime_error when it cannot be set up.
    TerminalDevice();
    ~TerminalDevice() override;

    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    void waitBegins(WaitKind kind, const Display& display) override;
    // Kept, the last 2,000, for PageUp and PageDown at an entry wait.
    void lineScrolledOff(std::string_view row) override;
    // What the chart drew in each cell, for the colours and the cells of a terminal without UTF-8.
    void chartFinished(const DrawingList& drawing, const Display& display) override;
    Key readKey(const Display& display) override;
    void beep() override;
    void pause(int milliseconds) override;
    void discardTypeahead() override;
    // Restores the terminal, then writes the last screen's rows to standard output so that it
    // stays visible in the terminal. Only the first call has an effect.
    void programEnds(int status, const Display& display) override;

private:
    // Draws the display into the terminal, sending only what changed; or, when the terminal
    // is smaller than 80x25, the request to enlarge it.
    void show(const Display& display);

    // That glyph as the terminal can show it in one column: itself, or an ASCII stand-in.
    wchar_t shownChar(char32_t glyph) const;
    // What was drawn in a cell of the chart on the display; nothing outside a chart.
    std::optional<CellKind> cellKind(const Display& display, int row, int column) const;
    wchar_t shownCell(const Display& display, int row, int column, std::optional<CellKind> kind) const;
    struct CellLook {
        unsigned attributes;
        short pair;
    };
    CellLook lookOf(std::optional<CellKind> kind) const;

    static constexpr short gridPair = 1;
    static constexpr short filterPair = 2;
    static constexpr short spurPair = 3;

    bool pagedEarlierLines(unsigned input);
    void showEarlierLines(const TextScreen& view);

    // The terminal is smaller than 80x25: the request to enlarge it is shown instead.
    bool tooSmall() const;

    void restoreTerminal();

    bool utf8_ = false;                    // the locale's codeset is UTF-8
    bool colour_ = false;                  // the chart's cells are coloured
    std::optional<CellKinds> chartCells_;  // what the chart on the screen drew in each cell
    EarlierLines earlierLines_;            // rows gone off the top of the print window, and the view of them
    WaitKind waitKind_ = WaitKind::entry;
    bool active_ = false;  // curses owns the terminal
    bool ended_ = false;   // programEnds has run
    ::screen* screen_ = nullptr;
    KeyDecoder decoder_;
};

}  // namespace mixchart

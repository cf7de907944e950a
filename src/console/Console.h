// The console: the one way the screens talk to the user. Print statements, number entry, the
// key wait, clearScreen and locate over the 80x25 text screen model, shown by a Device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/ByteSink.h"
#include "console/Device.h"
#include "console/DrawingList.h"
#include "console/FontSource.h"
#include "console/GraphicsScreen.h"
#include "console/Printer.h"
#include "console/TextLayout.h"
#include "console/TextScreen.h"

namespace mixchart {

enum class QuestionMark { no, yes };  // whether "? " follows an entry prompt

inline constexpr std::size_t maxEntryLength = 255;

class Console final : private TextLayout::Observer {
public:
    // Reports for the printer go to `printer`; `font` draws the characters printed in graphics
    // mode.
    Console(Device& device, ByteSink& printer, const Font8x14& font = {})
        : device_(device), printer_(printer), font_(font) {}
    // The same with the font asked of `fontSource` when graphics mode is first entered.
    Console(Device& device, ByteSink& printer, FontSource& fontSource)
        : device_(device), printer_(printer), fontSource_(&fontSource) {}

    void clearScreen();
    // Row 1..25, column 1..80; anything else is a programming error.
    void locate(std::int16_t row, std::int16_t column);

    // A printer fault ends the program (status 1) after the fault is shown and a key is typed.
    void print(const PrintStatement& statement);
    // A text followed by a line break (an empty text gives an empty line).
    void printLine(std::string_view text = {});

    // Shows the prompt, reads entries until one is a number and returns it.
    float inputNumber(std::string_view prompt, QuestionMark questionMark);

    // Waits for any key and discards it.
    void waitForKey();

    // The graphics screen: a blank raster with the text grid over it, the cursor at row 1,
    // column 1 and no window in force. Characters printed now also replace their 8x14 cells.
    // The first time, the font is asked of the font source, which may end the run.
    void enterGraphicsMode();
    // Back to the text screen, cleared; the raster and the window are discarded.
    void enterTextMode();
    // A drawing replayed onto the graphics screen: its lines, boxes and text, the cursor where it
    // left it.
    void draw(const DrawingList& drawing);
    // Tells the back end that a spur table is complete.
    void tableFinished() { device_.tableFinished(display()); }
    // Tells the back end that the chart on the graphics screen is complete, drawn by `drawing`.
    void chartFinished(const DrawingList& drawing);

    const TextScreen& screen() const { return screen_; }
    const Raster& raster() const { return raster_; }
    Display display() const;

private:
    void written(int row, int column, std::string_view bytes) override;
    void scrolled(std::string_view lost) override;
    void writeText(std::string_view text) { layout_.write(text); }
    void lineBreak() { layout_.lineBreak(); }
    void printToPrinter(const PrintStatement& statement);
    [[noreturn]] void printerFault(std::string_view fault, int line);
    std::string readEntryLine();
    void eraseLastEntryCharacter(std::string& entry);

    Device& device_;
    Printer printer_;
    FontSource* fontSource_ = nullptr;  // until the font has been asked of it
    Font8x14 font_;
    TextScreen screen_;
    TextLayout layout_{screen_, *this};
    Raster raster_;
    GraphicsScreen graphics_{raster_};
    ScreenMode mode_ = ScreenMode::text;
    bool entryActive_ = false;
};

}  // namespace mixchart

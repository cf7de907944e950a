// The back end that shows the console's screen and delivers keys: the terminal, or the headless
// key script. It is given the screen as plain data and never knows what a screen means.
#pragma once

#include <string>
#include <string_view>

#include "console/DrawingList.h"
#include "console/Raster.h"
#include "console/TextScreen.h"

namespace mixchart {

enum class ScreenMode { text, graphics };

// What a back end shows: the text cells (in graphics mode, the characters printed over the
// raster), the mode, the raster (its pixels matter in graphics mode), and whether the cursor is
// visible (only while an entry is being typed).
struct Display {
    const TextScreen& text;
    ScreenMode mode;
    const Raster& raster;
    bool cursorVisible;
};

enum class WaitKind { entry, key };

struct Key {
    enum class Kind { character, enter, backspace, escape, interrupt, other };
    Kind kind = Kind::other;
    char character = 0;  // for Kind::character: a printable ASCII character, 0x20 to 0x7E
};

// Every event but readKey has a default that ignores it, for back ends that have no use for it.
class Device {
public:
    virtual ~Device() = default;

    // The program begins to wait for an entry or a key; the screen is complete.
    virtual void waitBegins(WaitKind /*kind*/, const Display& /*display*/) {}

    // A row of the text screen went off the top of the print window (code page 437 bytes,
    // trailing spaces removed).
    virtual void lineScrolledOff(std::string_view /*row*/) {}

    // A spur table is complete, its notes written (on the screen or the printer).
    virtual void tableFinished(const Display& /*display*/) {}

    // The chart on the display is complete; `drawing` is what drew it.
    virtual void chartFinished(const DrawingList& /*drawing*/, const Display& /*display*/) {}

    // The next key, after the display (with any echo) has been shown. Throws ProgramTermination
    // when no key can come any more: the key script has ended, or the window is gone.
    virtual Key readKey(const Display& display) = 0;

    virtual void beep() {}
    virtual void pause(int /*milliseconds*/) {}
    virtual void discardTypeahead() {}

    // A file that was asked for (a saved chart, an export) could not be written: said at once
    // where the back end can say it without disturbing the screen, and on standard error at the
    // end by whoever wrote it.
    virtual void fileNotWritten(const std::string& /*path*/, const std::string& /*reason*/) {}

    // The program ends with this status; the last screen is as given. The back end restores
    // whatever it changed (terminal modes) here.
    virtual void programEnds(int /*status*/, const Display& /*display*/) {}
};

// A back end wrapped around another, which it tells everything: the base of the savers and
// exporters, which override the events they act on and then pass them on.
class ForwardingDevice : public Device {
public:
    explicit ForwardingDevice(Device& inner) : inner_(inner) {}

    void waitBegins(WaitKind kind, const Display& display) override { inner_.waitBegins(kind, display); }
    void lineScrolledOff(std::string_view row) override { inner_.lineScrolledOff(row); }
    void tableFinished(const Display& display) override { inner_.tableFinished(display); }
    void chartFinished(const DrawingList& drawing, const Display& display) override {
        inner_.chartFinished(drawing, display);
    }
    Key readKey(const Display& display) override { return inner_.readKey(display); }
    void beep() override { inner_.beep(); }
    void pause(int milliseconds) override { inner_.pause(milliseconds); }
    void discardTypeahead() override { inner_.discardTypeahead(); }
    void fileNotWritten(const std::string& path, const std::string& reason) override {
        inner_.fileNotWritten(path, reason);
    }
    void programEnds(int status, const Display& display) override { inner_.programEnds(status, display); }

private:
    Device& inner_;
};

}  // namespace mixchart

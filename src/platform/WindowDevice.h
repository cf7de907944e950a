// The desktop back end: the display in a window of its own (SDL2), the text screen drawn with the
// 8x14 font and the raster as drawn, scaled to 4:3; keys from the window. At an entry wait PageUp,
// PageDown and the mouse wheel page through the earlier lines, as in the terminal. PrintScreen and
// F12 save the display as mixchart-<n>.png; over a finished chart the title names the point and
// the spur line under the pointer. Closing the window ends the program with status 129, and so
// does losing the display.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/Device.h"
#include "console/KeyDecoder.h"
#include "platform/ChartPointer.h"
#include "platform/EarlierLines.h"
#include "platform/WindowPicture.h"

struct SDL_Window;
union SDL_Event;

namespace mixchart {

class WindowDevice final : public Device {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the window. Throws std::runtime_error with the reason when there is no display or the
    // window cannot be made.
    explicit WindowDevice(const Font8x14& font);
    ~WindowDevice() override;

    WindowDevice(const WindowDevice&) = delete;
    WindowDevice& operator=(const WindowDevice&) = delete;

    void waitBegins(WaitKind kind, const Display& display) override;
    // Kept, the last 2,000, for PageUp, PageDown and the wheel at an entry wait.
    void lineScrolledOff(std::string_view row) override;
    void chartFinished(const DrawingList& drawing, const Display& display) override;
    Key readKey(const Display& display) override;
    void beep() override {}  // a window has no bell of its own
    void pause(int milliseconds) override;
    void discardTypeahead() override;
    void fileNotWritten(const std::string& path, const std::string& reason) override;
    void programEnds(int status, const Display& display) override;

    // Whether a PrintScreen file could not be written.
    bool failed() const { return failed_; }

    // For each chart shown: from taking the key that ended its last answer to the chart presented.
    const std::vector<Clock::duration>& chartPresentTimes() const { return chartPresentTimes_; }

private:
    // The display into the picture, and what changed of it onto the window.
    void show(const Display& display);
    void present();
    bool presentChangedRows();
    // The window's surface after a resize or an expose: all of it painted again.
    bool repaintAll();
    std::optional<WindowPixels> windowPixels();

    // Waits for the next event until the deadline, if any, but never longer than a tenth of a
    // second, so that a lost display is seen; false when none came. Ends the program when the
    // display has been lost.
    bool nextEvent(SDL_Event& event, std::optional<Clock::time_point> deadline);
    void endIfDisplayLost();
    // The deadline of the next thing that happens without an event: the cursor's blink, the end
    // of a title.
    std::optional<Clock::time_point> nextTimedChange() const;
    void applyTimedChanges();
    // Acts on one event; a key of the program or a move of the view goes to typed_.
    void handle(const SDL_Event& event);
    void keyPressed(const SDL_Event& event);
    void textTyped(const char* utf8);
    void wheelTurned(const SDL_Event& event);

    void saveDisplay();
    void pointerMoved(int windowX, int windowY);
    void showTitle();

    const Font8x14& font_;
    SDL_Window* window_ = nullptr;
    bool ended_ = false;

    Picture bare_;     // the display without the cursor
    Picture picture_;  // what should be on the window
    Picture shown_;    // what the window has
    bool repaint_ = true;
    PictureArea area_{0, 0, initialWindowWidth, initialWindowHeight};
    ScreenMode mode_ = ScreenMode::text;

    bool cursorShown_ = false;  // an entry is being typed
    bool cursorLit_ = false;
    CursorCell cursor_{1, 1};
    Clock::time_point nextBlink_{};

    std::optional<ChartPointer> chart_;  // the finished chart on the display
    std::string pointerTitle_ = "MIXCHART";
    std::string title_;
    std::string noticeTitle_;  // shown instead until noticeEnds_
    std::optional<Clock::time_point> noticeEnds_;

    // What was typed or turned, in order, until a key is read: a key, a move of the view of
    // earlier lines (back when positive), or both (PageUp, PageDown), of which the wait decides.
    struct Typed {
        std::optional<Key> key;
        int earlierLines = 0;
    };
    KeyDecoder decoder_;
    std::deque<Typed> typed_;
    EarlierLines earlierLines_;
    WaitKind waitKind_ = WaitKind::entry;
    bool failed_ = false;

    Clock::time_point keyTaken_{};
    bool chartPending_ = false;
    std::vector<Clock::duration> chartPresentTimes_;
};

}  // namespace mixchart

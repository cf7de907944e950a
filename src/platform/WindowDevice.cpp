#include "platform/WindowDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <SDL.h>

#include "console/ProgramTermination.h"
#include "output/FileWriter.h"
#include "output/PngWriter.h"
#include "platform/DisplayConnection.h"

namespace mixchart {

namespace {

constexpr const char* plainTitle = "MIXCHART";
// The cursor is lit and dark in turn, each for 16 of the PC display's 60 frames a second.
constexpr auto blinkHalfPeriod = std::chrono::milliseconds(267);
constexpr auto noticeDuration = std::chrono::seconds(3);
constexpr auto failureNoticeDuration = std::chrono::seconds(5);
constexpr int minimumWindowWidth = 320;
constexpr int minimumWindowHeight = 240;
constexpr int peekedEvents = 16;
constexpr auto displayCheckInterval = std::chrono::milliseconds(100);  // how soon a lost display is seen
// A notch of the wheel moves the view of earlier lines by three lines, as text views commonly do:
// the report reads on as it turns, where a page a notch would jump.
constexpr int wheelNotchLines = 3;

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Starts SDL's video on the first of the desktop drivers whose display is named. Drivers that
// need no display (offscreen, KMSDRM, dummy) are never tried: without a display the window is an
// error, never a window nobody sees. Returns the driver's name.
std::string startVideo() {
    struct Driver {
        const char* name;
        const char* display;  // the variable that names its display
    };
    std::vector<Driver> drivers;
    if (isSet("DISPLAY")) drivers.push_back({"x11", "DISPLAY"});
    if (isSet("WAYLAND_DISPLAY")) drivers.push_back({"wayland", "WAYLAND_DISPLAY"});
    if (drivers.empty()) throw std::runtime_error("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");

    // The program's own signals stay its own, and the desktop's screen saver is not held off.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", SDL_HINT_OVERRIDE);
    std::string reasons;
    for (const Driver& driver : drivers) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return driver.name;
        if (!reasons.empty()) reasons += "; ";
        reasons += driver.display;
        reasons += '=';
        reasons += std::getenv(driver.display);
        reasons += ": ";
        reasons += SDL_GetError();
    }
    SDL_Quit();
    std::string message = "cannot open the display (";
    message += reasons;
    message += ')';
    throw std::runtime_error(message);
}

bool isModifier(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK: return true;
    default: return false;
    }
}

// Whether the key's character arrives as text right after it (before the next key).
bool textFollows(SDL_Keycode key) {
    if (key >= 0x20 && key <= 0x7E) return true;
    SDL_Event queued[peekedEvents];
    const int count = SDL_PeepEvents(queued, peekedEvents, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) {
        if (queued[i].type == SDL_TEXTINPUT) return true;
        if (queued[i].type == SDL_KEYDOWN) return false;
    }
    return false;
}

}  // namespace

WindowDevice::WindowDevice(const Font8x14& font) : font_(font) {
    const std::string driver = startVideo();
    // On X11 the picture goes straight into the window's shared image, rows as they change.
    if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(plainTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, initialWindowWidth,
                               initialWindowHeight, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        std::string message = "cannot make the window: ";
        message += SDL_GetError();
        SDL_Quit();
        throw std::runtime_error(message);
    }
    watchDisplayConnection(window_);
    SDL_SetWindowMinimumSize(window_, minimumWindowWidth, minimumWindowHeight);
    title_ = plainTitle;
    bare_.assign(static_cast<std::size_t>(rasterWidth) * rasterHeight, backgroundColour);
    picture_ = bare_;
    shown_ = bare_;
    if (!repaintAll()) {
        std::string message = "cannot draw into the window: ";
        message += SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_Quit();
        throw std::runtime_error(message);
    }
}

WindowDevice::~WindowDevice() {
    if (displayLost() || ended_) return;  // as in programEnds
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void WindowDevice::waitBegins(WaitKind kind, const Display& display) {
    waitKind_ = kind;
    show(display);
}

void WindowDevice::lineScrolledOff(std::string_view row) { earlierLines_.add(row); }

void WindowDevice::chartFinished(const DrawingList& drawing, const Display& display) {
    chart_.emplace(drawing);
    chartPending_ = true;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    mode_ = display.mode;
    if (SDL_GetMouseFocus() == window_) pointerMoved(x, y);
}

Key WindowDevice::readKey(const Display& display) {
    show(display);
    for (;;) {
        if (!typed_.empty()) {
            const Typed typed = typed_.front();
            typed_.pop_front();
            if (typed.earlierLines != 0 && waitKind_ == WaitKind::entry) {
                earlierLines_.move(typed.earlierLines);
                show(display);
                continue;
            }
            if (!typed.key) continue;       // the wheel at a key wait
            if (earlierLines_.viewing()) {  // any other key first returns to the live screen
                earlierLines_.returnToLive();
                show(display);
            }
            keyTaken_ = Clock::now();
            return *typed.key;
        }
        SDL_Event event;
        if (nextEvent(event, nextTimedChange())) handle(event);
        applyTimedChanges();
    }
}

void WindowDevice::pause(int milliseconds) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        const std::optional<Clock::time_point> change = nextTimedChange();
        SDL_Event event;
        if (nextEvent(event, change ? std::min(*change, end) : end)) handle(event);
        applyTimedChanges();
    }
}

void WindowDevice::discardTypeahead() {
    typed_.clear();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
}

// Nothing is torn down: the process ends right after, and the display frees the window with the
// connection. A lost display has nothing left to close, and SDL would wait for ever for its
// answers; and closing a live one can read on SDL's second connection the failure of a wake-up it
// sent to a window of its own already gone, which Xlib's handler answers by ending the process
// with status 1 in place of the program's.
void WindowDevice::programEnds(int /*status*/, const Display& /*display*/) { ended_ = true; }

void WindowDevice::show(const Display& display) {
    if (display.mode == ScreenMode::text && chart_) {  // the chart is gone
        chart_.reset();
        pointerTitle_ = plainTitle;
        showTitle();
    }
    if (earlierLines_.viewing()) {
        // The view of earlier lines as text without a cursor, its mark in reverse video.
        const TextScreen view = earlierLines_.view(display.text);
        mode_ = ScreenMode::text;
        composePicture(Display{view, ScreenMode::text, display.raster, false}, font_, bare_);
        invertCells(bare_, screenRows, 1, static_cast<int>(EarlierLines::mark.size()));
        cursorShown_ = false;
    } else {
        mode_ = display.mode;
        composePicture(display, font_, bare_);
        cursorShown_ = display.cursorVisible;
    }
    picture_ = bare_;
    if (cursorShown_) {
        // Lit whenever the screen changes, as after a typed character.
        cursor_ = cursorCellOf(display);
        cursorLit_ = true;
        nextBlink_ = Clock::now() + blinkHalfPeriod;
        showCursor(picture_, bare_, cursor_, mode_, true);
    }
    present();
}

void WindowDevice::present() {
    if (window_ == nullptr) return;
    if (repaint_ || !presentChangedRows()) repaintAll();
    if (chartPending_ && mode_ == ScreenMode::graphics) {
        chartPresentTimes_.push_back(Clock::now() - keyTaken_);
        chartPending_ = false;
    }
}

// The picture rows that differ from what the window has, rescaled and sent; false when the
// window's pixels cannot be had.
bool WindowDevice::presentChangedRows() {
    int first = rasterHeight;
    int end = 0;
    for (int y = 0; y < rasterHeight; ++y) {
        const std::size_t offset = static_cast<std::size_t>(y) * rasterWidth;
        if (std::memcmp(picture_.data() + offset, shown_.data() + offset, rasterWidth) != 0) {
            first = std::min(first, y);
            end = y + 1;
        }
    }
    if (first >= end) return true;
    const std::optional<WindowPixels> pixels = windowPixels();
    if (!pixels) return false;
    const WindowRows rows = scalePicture(picture_, area_, first, end, *pixels);
    const std::size_t from = static_cast<std::size_t>(first) * rasterWidth;
    std::memcpy(shown_.data() + from, picture_.data() + from, static_cast<std::size_t>(end - first) * rasterWidth);
    if (rows.first < rows.end) {
        const SDL_Rect rect{area_.x, rows.first, area_.width, rows.end - rows.first};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    return true;
}

bool WindowDevice::repaintAll() {
    repaint_ = true;
    const std::optional<WindowPixels> pixels = windowPixels();
    if (!pixels) return false;
    area_ = letterbox(pixels->width, pixels->height);
    paintWindow(picture_, area_, *pixels);
    if (SDL_UpdateWindowSurface(window_) != 0) return false;
    shown_ = picture_;
    repaint_ = false;
    return true;
}

// The window's surface as 32-bit pixels (a window's surface never needs locking); nothing, with
// SDL's error set, when there is none of that kind.
std::optional<WindowPixels> WindowDevice::windowPixels() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return std::nullopt;
    if (surface->format->BytesPerPixel != 4) {
        SDL_SetError("the window's pixels are not 32 bits");
        return std::nullopt;
    }
    return WindowPixels{static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
}

bool WindowDevice::nextEvent(SDL_Event& event, std::optional<Clock::time_point> deadline) {
    endIfDisplayLost();
    // No wait is longer than this, with or without a deadline: once Xlib has marked a lost
    // display's connection broken, SDL's wait would never end.
    const Clock::time_point now = Clock::now();
    const Clock::time_point end = std::min(deadline.value_or(Clock::time_point::max()), now + displayCheckInterval);
    bool got = false;
    if (end <= now) {
        got = SDL_PollEvent(&event) == 1;
    } else {
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        got = SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds)) == 1;
    }
    endIfDisplayLost();
    return got;
}

void WindowDevice::endIfDisplayLost() {
    if (!displayLost()) return;
    std::fputs(displayLostMessage, stderr);
    throw ProgramTermination{exitStatus::windowClosed};
}

std::optional<WindowDevice::Clock::time_point> WindowDevice::nextTimedChange() const {
    std::optional<Clock::time_point> next = noticeEnds_;
    if (cursorShown_ && (!next || nextBlink_ < *next)) next = nextBlink_;
    return next;
}

void WindowDevice::applyTimedChanges() {
    const Clock::time_point now = Clock::now();
    if (cursorShown_ && now >= nextBlink_) {
        cursorLit_ = !cursorLit_;
        showCursor(picture_, bare_, cursor_, mode_, cursorLit_);
        nextBlink_ = std::max(nextBlink_ + blinkHalfPeriod, now);
        present();
    }
    if (noticeEnds_ && now >= *noticeEnds_) {
        noticeEnds_.reset();
        showTitle();
    }
}

void WindowDevice::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw ProgramTermination{exitStatus::windowClosed};
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw ProgramTermination{exitStatus::windowClosed};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED: repaintAll(); break;
        case SDL_WINDOWEVENT_LEAVE:
            pointerTitle_ = plainTitle;
            showTitle();
            break;
        default: break;
        }
        break;
    case SDL_MOUSEMOTION: pointerMoved(event.motion.x, event.motion.y); break;
    case SDL_KEYDOWN: keyPressed(event); break;
    case SDL_TEXTINPUT: textTyped(event.text.text); break;
    case SDL_MOUSEWHEEL: wheelTurned(event); break;
    default: break;
    }
}

void WindowDevice::keyPressed(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    switch (key.sym) {
    case SDLK_PRINTSCREEN:
    case SDLK_F12:
        if (event.key.repeat == 0) saveDisplay();
        return;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: typed_.push_back({decoder_.functionKey(FunctionKey::keypadEnter)}); return;
    case SDLK_BACKSPACE: typed_.push_back({decoder_.functionKey(FunctionKey::backspace)}); return;
    case SDLK_ESCAPE: typed_.push_back({decoder_.character(0x1B)}); return;
    // A page of earlier lines at an entry wait; at a key wait a key like any other.
    case SDLK_PAGEUP: typed_.push_back({decoder_.functionKey(FunctionKey::other), EarlierLines::pageLines}); return;
    case SDLK_PAGEDOWN: typed_.push_back({decoder_.functionKey(FunctionKey::other), -EarlierLines::pageLines}); return;
    default: break;
    }
    if (isModifier(key.sym)) return;
    // Ctrl with a letter or one of @[\]^_ is that control character, as a terminal sends it.
    const bool control = (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
    if (control && key.sym >= 0x40 && key.sym <= 0x7E) {
        if (auto decoded = decoder_.character(static_cast<char32_t>(key.sym & 0x1F))) typed_.push_back({decoded});
        return;
    }
    if (textFollows(key.sym)) return;  // the character comes as text
    typed_.push_back({decoder_.functionKey(FunctionKey::other)});
}

// Each character of the text is a key; one outside ASCII is a key with no use.
void WindowDevice::textTyped(const char* utf8) {
    for (const char* p = utf8; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if ((byte & 0xC0) == 0x80) continue;  // the rest of a character of several bytes
        if (auto key = decoder_.character(byte < 0x80 ? byte : U'\uFFFD')) typed_.push_back({key});
    }
}

// Away from the user moves the view of earlier lines back, towards the user forward; a wheel
// is no key.
void WindowDevice::wheelTurned(const SDL_Event& event) {
    const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
    if (notches != 0) typed_.push_back({std::nullopt, notches * wheelNotchLines});
}

// The display as a PNG in the working directory, under the first number not taken.
void WindowDevice::saveDisplay() {
    Raster raster;
    std::memcpy(raster.data(), bare_.data(), bare_.size());
    std::string png;
    std::string path = "mixchart-1.png";
    std::string error;
    int number = 1;
    const bool saved =
        encodePng(raster, png, error) &&
        writeNewNumberedFile([](int n) { return "mixchart-" + std::to_string(n) + ".png"; }, number, png, path, error);
    if (!saved) {
        std::fputs(cannotWriteMessage(path, error).c_str(), stderr);
        failed_ = true;
        fileNotWritten(path, error);
        return;
    }
    noticeTitle_ = "MIXCHART - saved ";
    noticeTitle_ += path;
    noticeEnds_ = Clock::now() + noticeDuration;
    showTitle();
}

// Said at once in the title, for longer than a saved file is.
void WindowDevice::fileNotWritten(const std::string& path, const std::string& reason) {
    noticeTitle_ = "MIXCHART - " + cannotWriteText(path, reason);
    noticeEnds_ = Clock::now() + failureNoticeDuration;
    showTitle();
}

void WindowDevice::pointerMoved(int windowX, int windowY) {
    if (!chart_ || mode_ != ScreenMode::graphics) return;
    const std::optional<RasterPoint> point = rasterPointAt(area_, windowX, windowY);
    const std::optional<std::string> title = point ? chart_->titleAt(point->x, point->y) : std::nullopt;
    pointerTitle_ = title.value_or(plainTitle);
    showTitle();
}

void WindowDevice::showTitle() {
    const std::string& title = noticeEnds_ ? noticeTitle_ : pointerTitle_;
    if (title == title_ || window_ == nullptr) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
}

}  // namespace mixchart

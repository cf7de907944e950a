#include "platform/TerminalDevice.h"

#include "console/Cp437.h"
#include "console/EndingSignals.h"
#include "platform/DisplayText.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

// The wide-character interface of ncursesw, and real functions in place of its macros (which
// would otherwise capture names such as clear() and erase()).
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace mixchart {

namespace {

constexpr int escapeDelayMilliseconds = 25;

// The signals that end the program (endingSignals). Their handler ends it at once, wherever it
// is (a blocked printer write included): it puts the terminal back as it was and lets the signal
// end the process, so the end is the signal's. It may only make async-signal-safe calls, so what
// it needs is made beforehand: the terminal's modes and the bytes that undo the screen's changes.
// One that the program ignores (SIGXFSZ) stays ignored.
constexpr const auto& terminatingSignals = endingSignals;
struct sigaction previousActions[std::size(terminatingSignals)];
bool handlersInstalled = false;

volatile std::sig_atomic_t terminalTaken = 0;  // curses has changed the terminal
struct termios savedModes {};                  // the terminal's modes before curses
bool modesSaved = false;
char resetBytes[512];  // what undoes curses' changes to the screen
std::size_t resetLength = 0;

void writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void putTerminalBack() {
    if (terminalTaken != 0) {
        writeAll(STDOUT_FILENO, resetBytes, resetLength);
        if (modesSaved) tcsetattr(STDOUT_FILENO, TCSANOW, &savedModes);
        terminalTaken = 0;
    }
}

void endBySignal(int signal) {
    putTerminalBack();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // The signal is blocked while its handler runs: raised, it waits for the unblocking.
    raise(signal);
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, signal);
    sigprocmask(SIG_UNBLOCK, &own, nullptr);
    _exit(128 + signal);  // not reached
}

sigset_t terminatingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : terminatingSignals) sigaddset(&set, signal);
    return set;
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = endBySignal;
    action.sa_mask = terminatingSignalSet();  // one end at a time: the first signal's
    for (std::size_t i = 0; i < std::size(terminatingSignals); ++i) {
        sigaction(terminatingSignals[i], nullptr, &previousActions[i]);
        // A signal ignored by whoever started the program (nohup, a background job) stays so.
        if (previousActions[i].sa_handler != SIG_IGN) {
            sigaction(terminatingSignals[i], &action, nullptr);
        }
    }
    handlersInstalled = true;
}

void restoreSignalHandlers() {
    if (!handlersInstalled) return;
    for (std::size_t i = 0; i < std::size(terminatingSignals); ++i) {
        sigaction(terminatingSignals[i], &previousActions[i], nullptr);
    }
    handlersInstalled = false;
}

// Terminfo text without its padding ("$<5>", a delay for terminals that need one), which would
// otherwise reach the terminal as text.
std::string withoutPadding(const char* text) {
    std::string bytes;
    for (const char* p = text; *p != '\0'; ++p) {
        const char* end = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
        if (end != nullptr) {
            p = end;
        } else {
            bytes.push_back(*p);
        }
    }
    return bytes;
}

// The terminal's string capability; empty when it has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(value);
}

// What endwin sends, made while curses is set up: attributes and colours off, the cursor shown
// and on the bottom row (a row past the last is taken as the last, whatever the terminal's size
// by then), the keypad back to normal and the alternate screen left.
void prepareResetBytes() {
    std::string bytes = capability("sgr0") + capability("op") + capability("cnorm");
    if (const char* move = tigetstr("cup"); move != nullptr && move != reinterpret_cast<const char*>(-1)) {
        if (const char* moved = tiparm(move, 9999, 0)) bytes += withoutPadding(moved);
    }
    bytes += capability("rmkx") + capability("rmcup");
    resetLength = std::min(bytes.size(), sizeof resetBytes);
    std::memcpy(resetBytes, bytes.data(), resetLength);
}

bool isUtf8Codeset(const char* codeset) {
    std::string name;
    for (const char* p = codeset; p && *p; ++p) {
        if (*p != '-' && *p != '_') name.push_back(static_cast<char>(*p | 0x20));
    }
    return name == "utf8";
}

// The plain ASCII character that stands for a glyph the terminal cannot show.
wchar_t asciiStandIn(char32_t glyph) {
    switch (glyph) {
    case 0x00A0: return L' ';  // no-break space
    case 0x2500:               // ─
    case 0x2550: return L'-';  // ═
    case 0x2502:               // │
    case 0x2551: return L'|';  // ║
    case 0x2800: return L' ';  // braille without dots
    default: break;
    }
    if (glyph >= 0x2500 && glyph <= 0x257F) return L'+';                       // corners, tees and crossings
    if ((glyph >= 0x2580 && glyph <= 0x259F) || glyph == 0x25A0) return L'#';  // blocks, shades
    if (glyph > 0x2800 && glyph <= 0x28FF) return L'*';                        // braille with dots
    return L'?';
}

FunctionKey functionKeyOf(wint_t input) {
    switch (input) {
    case KEY_ENTER: return FunctionKey::keypadEnter;
    case KEY_BACKSPACE: return FunctionKey::backspace;
    default: return FunctionKey::other;
    }
}

}  // namespace

void restoreTerminalAtOnce() { putTerminalBack(); }

TerminalDevice::TerminalDevice() {
    // Only the character type follows the user's locale (UTF-8 or not): numbers are read and
    // written with "." as the decimal point in every locale.
    std::setlocale(LC_CTYPE, "");
    utf8_ = isUtf8Codeset(nl_langinfo(CODESET));

    // A terminating signal waits while the terminal is taken over, until what its handler puts
    // back is known.
    const sigset_t signals = terminatingSignalSet();
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &signals, &previousMask);
    modesSaved = tcgetattr(STDOUT_FILENO, &savedModes) == 0;  // curses sets its output terminal's modes
    installSignalHandlers();
    // The size is the terminal's own (the window-size call), before LINES and COLUMNS, which may
    // say less than it is and so refuse every key.
    use_tioctl(TRUE);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        restoreSignalHandlers();
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        throw std::runtime_error("cannot use this terminal (is TERM set?)");
    }
    set_term(screen_);
    // A terminal that cannot place the cursor (TERM=dumb) would show the screen as one line.
    if (capability("cup").empty()) {
        const char* term = std::getenv("TERM");
        endwin();
        delscreen(screen_);
        screen_ = nullptr;
        restoreSignalHandlers();
        sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        throw std::runtime_error(std::string("cannot use this terminal: it cannot place the cursor (TERM=") +
                                 (term != nullptr ? term : "") + ")");
    }
    active_ = true;

    raw();     // Ctrl+C arrives as a key, not as a signal
    noecho();  // the console echoes what it takes
    nonl();
    keypad(stdscr, TRUE);
    // Keypad Enter in application mode, which some terminal descriptions do not list.
    if (key_defined("\033OM") == 0) define_key("\033OM", KEY_ENTER);
    set_escdelay(escapeDelayMilliseconds);  // a lone Escape is delivered promptly
    prepareResetBytes();
    terminalTaken = 1;
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);

    // Colour where the terminal has it and the user has not asked for none (NO_COLOR set and not
    // empty): the chart's cells by what was drawn in them.
    const char* noColour = std::getenv("NO_COLOR");
    colour_ = has_colors() && !(noColour != nullptr && *noColour != '\0');
    if (colour_ && start_color() == OK) {
        use_default_colors();
        init_pair(gridPair, COLOR_BLUE, -1);
        init_pair(filterPair, COLOR_YELLOW, -1);
        init_pair(spurPair, COLOR_WHITE, -1);
    } else {
        colour_ = false;
    }
}

TerminalDevice::~TerminalDevice() { restoreTerminal(); }

void TerminalDevice::waitBegins(WaitKind kind, const Display& display) {
    waitKind_ = kind;
    show(display);
}

void TerminalDevice::lineScrolledOff(std::string_view row) { earlierLines_.add(row); }

// PageUp and PageDown at an entry wait page through the earlier lines; true when the key did.
bool TerminalDevice::pagedEarlierLines(wint_t input) {
    if (waitKind_ != WaitKind::entry || (input != KEY_PPAGE && input != KEY_NPAGE)) return false;
    earlierLines_.move(input == KEY_PPAGE ? EarlierLines::pageLines : -EarlierLines::pageLines);
    return true;
}

Key TerminalDevice::readKey(const Display& display) {
    if (!active_) throw std::logic_error("key read after the program ended");
    show(display);
    for (;;) {
        wint_t input = 0;
        const int result = wget_wch(stdscr, &input);
        if (result == ERR) continue;  // a signal interrupted the wait
        std::optional<Key> key;
        if (result != KEY_CODE_YES) {
            key = decoder_.character(static_cast<char32_t>(input));  // nothing for the LF of a CR LF
        } else if (!tooSmall() && pagedEarlierLines(input)) {
            show(display);
        } else if (input != KEY_RESIZE) {
            key = decoder_.functionKey(functionKeyOf(input));
        } else {
            // The terminal's contents after a resize are not known: repaint all of it.
            clearok(curscr, TRUE);
            show(display);
        }
        if (!key) continue;
        // While the screen cannot be shown, keys would be acted on blind: they are refused, but
        // Ctrl+C, which still breaks off.
        if (tooSmall() && key->kind != Key::Kind::interrupt) {
            ::beep();
            continue;
        }
        if (earlierLines_.viewing()) {  // any other key first returns to the live screen
            earlierLines_.returnToLive();
            show(display);
        }
        return *key;
    }
}

bool TerminalDevice::tooSmall() const { return LINES < screenRows || COLS < screenColumns; }

void TerminalDevice::beep() {
    if (active_) ::beep();
}

void TerminalDevice::pause(int milliseconds) {
    if (active_) wrefresh(stdscr);
    napms(milliseconds);
}

void TerminalDevice::discardTypeahead() {
    if (active_) flushinp();
}

void TerminalDevice::programEnds(int /*status*/, const Display& display) {
    if (ended_) return;
    ended_ = true;
    restoreTerminal();

    std::string rows[screenRows];
    int shownRows = 0;
    for (int row = 1; row <= screenRows; ++row) {
        std::string& text = rows[row - 1];
        for (int column = 1; column <= screenColumns; ++column) {
            appendUtf8(text, static_cast<char32_t>(shownCell(display, row, column, cellKind(display, row, column))));
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (!text.empty()) shownRows = row;
    }
    for (int row = 1; row <= shownRows; ++row) {
        std::fputs(rows[row - 1].c_str(), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void TerminalDevice::show(const Display& display) {
    if (!active_) return;
    // Everything is drawn into the window afresh; the refresh sends only the differences.
    werase(stdscr);
    if (tooSmall()) {
        const std::string request = "Please enlarge the terminal to at least 80x25 (now " + std::to_string(COLS) + "x" +
                                    std::to_string(LINES) + ")";
        mvwaddstr(stdscr, 0, 0, request.c_str());  // wraps onto the next row if narrower
        curs_set(0);
    } else if (earlierLines_.viewing()) {
        showEarlierLines(earlierLines_.view(display.text));
    } else {
        if (display.mode == ScreenMode::text) chartCells_.reset();  // the chart is gone
        for (int row = 1; row <= screenRows; ++row) {
            for (int column = 1; column <= screenColumns; ++column) {
                const std::optional<CellKind> kind = cellKind(display, row, column);
                const wchar_t text[] = {shownCell(display, row, column, kind), L'\0'};
                cchar_t cell;
                const CellLook look = lookOf(kind);
                setcchar(&cell, text, look.attributes, look.pair, nullptr);
                // The bottom-right cell reports an error (no room to advance) but is written.
                mvwadd_wch(stdscr, row - 1, column - 1, &cell);
            }
        }
        if (display.cursorVisible) {
            // Column 81 (after a write in column 80) is shown on column 80.
            const int row = std::clamp(display.text.row(), 1, screenRows);
            const int column = std::clamp(display.text.column(), 1, screenColumns);
            wmove(stdscr, row - 1, column - 1);
            curs_set(1);
        } else {
            curs_set(0);
        }
    }
    wrefresh(stdscr);
}

// The view of earlier lines as plain text, its mark in reverse video.
void TerminalDevice::showEarlierLines(const TextScreen& view) {
    for (int row = 1; row <= screenRows; ++row) {
        const bool marked = row == screenRows;  // the bottom row is the mark
        const int end = static_cast<int>(marked ? EarlierLines::mark.size() : view.rowView(row).size());
        for (int column = 1; column <= end; ++column) {
            const wchar_t glyph[] = {shownChar(cp437ToUnicode(view.at(row, column))), L'\0'};
            cchar_t cell;
            setcchar(&cell, glyph, marked ? A_REVERSE : A_NORMAL, 0, nullptr);
            mvwadd_wch(stdscr, row - 1, column - 1, &cell);
        }
    }
    curs_set(0);
}

void TerminalDevice::chartFinished(const DrawingList& drawing, const Display&) { chartCells_ = cellKindsOf(drawing); }

std::optional<CellKind> TerminalDevice::cellKind(const Display& display, int row, int column) const {
    if (display.mode != ScreenMode::graphics || !chartCells_) return std::nullopt;
    return (*chartCells_)[static_cast<std::size_t>(row - 1) * screenColumns + (column - 1)];
}

// A chart cell without a UTF-8 locale shows what was drawn in it: nothing, the frame or grid, a
// filter outline, a spur line; every other cell its glyph.
wchar_t TerminalDevice::shownCell(const Display& display, int row, int column, std::optional<CellKind> kind) const {
    if (!utf8_ && kind && *kind != CellKind::text) {
        switch (*kind) {
        case CellKind::empty: return L' ';
        case CellKind::grid: return L'.';
        case CellKind::filterOutline: return L'+';
        case CellKind::spurLine: return L'#';
        case CellKind::text: break;
        }
    }
    return shownChar(displayGlyph(display, row, column, GraphicsCells::braille));
}

// Spur lines bright, filter outlines in their own colour, frame and grid dim, text as text.
TerminalDevice::CellLook TerminalDevice::lookOf(std::optional<CellKind> kind) const {
    if (!colour_ || !kind) return {A_NORMAL, 0};
    switch (*kind) {
    case CellKind::grid: return {A_DIM, gridPair};
    case CellKind::filterOutline: return {A_NORMAL, filterPair};
    case CellKind::spurLine: return {A_BOLD, spurPair};
    case CellKind::empty:
    case CellKind::text: break;
    }
    return {A_NORMAL, 0};
}

wchar_t TerminalDevice::shownChar(char32_t glyph) const {
    if (glyph >= 0x20 && glyph <= 0x7E) return static_cast<wchar_t>(glyph);
    // A glyph that the terminal would not show in exactly one column would shift the row.
    if (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) == 1) return static_cast<wchar_t>(glyph);
    return asciiStandIn(glyph);
}

void TerminalDevice::restoreTerminal() {
    if (active_) {
        curs_set(1);
        endwin();  // echo, line mode and the cursor back; the alternate screen left
        active_ = false;
    }
    terminalTaken = 0;
    restoreSignalHandlers();
}

}  // namespace mixchart

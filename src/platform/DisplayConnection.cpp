#include "platform/DisplayConnection.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "console/ProgramTermination.h"

namespace mixchart {

namespace {

::Display* watched = nullptr;
std::atomic<bool> lost{false};

// Xlib calls this first when a connection breaks. For the watched display it returns, and so does
// the exit handler that replaces Xlib's exit(1): Xlib then marks the connection broken, every
// later call on it returns at once, and the event loop sees the loss. Any other connection (SDL
// keeps a second one to wake its own event wait) still has Xlib's exit(1) to come, so the end is
// made here: the message, and the status of a window that is gone.
int connectionBroken(::Display* display) {
    lost = true;
    if (display != watched) {
        std::fputs(displayLostMessage, stderr);
        _exit(exitStatus::windowClosed);
    }
    return 0;
}

// Xlib took the display's lock (XLockDisplay's) for what was to be the process's end; the process
// goes on, so the lock is given back.
void connectionBrokenExit(::Display* display, void* /*data*/) { XUnlockDisplay(display); }

}  // namespace

void watchDisplayConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.display;
    XSetIOErrorHandler(connectionBroken);
    XSetIOErrorExitHandler(watched, connectionBrokenExit, nullptr);
}

bool displayLost() { return lost; }

}  // namespace mixchart

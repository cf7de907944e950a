// The window's connection to its X display. When it breaks (the server gone), Xlib's default is
// to end the process with status 1 from inside whichever call found it; here the loss is noted
// instead, for the window's event loop to end the program as a closed window does.
#pragma once

struct SDL_Window;

namespace mixchart {

// Said on standard error when the display has been lost.
inline constexpr char displayLostMessage[] = "mixchart: the display was lost\n";

// Takes over Xlib's handling of a broken connection for the window's X display; nothing for a
// window of another video driver.
void watchDisplayConnection(SDL_Window* window);

// Whether the connection to the window's display has broken.
bool displayLost();

}  // namespace mixchart

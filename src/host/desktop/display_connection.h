#pragma once
// The connection to the display server as a file descriptor, so that the
// host can wait for the window's events and for an instant of its own at
// once, to the microsecond: SDL's own wait counts in whole milliseconds.

struct SDL_Window;

namespace host::desktop {

// The descriptor that becomes readable when the display server sends the
// window something (X11 and Wayland), or -1 where SDL reaches the display
// otherwise.
int displayConnection(SDL_Window* window);

}  // namespace host::desktop

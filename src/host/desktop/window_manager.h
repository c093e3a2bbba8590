#pragma once
// Whether a window manager looks after the window. Without one (a kiosk,
// `startx kiemura`, a bare X session) nobody carries out a request for full
// screen: the window would keep its size while SDL takes it for the
// display's, and the picture would be laid out for a size it does not have.

struct SDL_Window;

namespace host::desktop {

// True unless the window is on an X display that no window manager runs
// on; a display SDL reaches otherwise (Wayland, SDL's own drivers) always
// has someone to carry out full screen.
bool hasWindowManager(SDL_Window* window);

}  // namespace host::desktop

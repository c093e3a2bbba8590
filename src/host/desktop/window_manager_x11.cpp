#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "host/desktop/window_manager.h"

namespace host::desktop {
namespace {

// The window that `property` of `window` names, or None.
::Window windowNamedBy(Display* display, ::Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &left, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1) {
    named = *reinterpret_cast<::Window*>(data);
  }
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

bool hasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  // A window manager owns the selection WM_Sn of its screen n, or names
  // its own check window on the root window and on that window itself.
  const int screen = DefaultScreen(display);
  const std::string selection = "WM_S" + std::to_string(screen);
  if (XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None) {
    return true;
  }
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const ::Window named = windowNamedBy(display, RootWindow(display, screen), check);
  return named != None && windowNamedBy(display, named, check) == named;
}

}  // namespace host::desktop

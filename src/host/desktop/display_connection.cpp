#include "host/desktop/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace host::desktop {
namespace {

// A function of a display library that SDL has loaded already; nullptr when
// it has not. The game does not link the libraries itself: SDL picks one at
// run time.
void* loadedFunction(const char* library, const char* name) {
  void* const handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return nullptr;
  void* const function = dlsym(handle, name);
  dlclose(handle);
  return function;
}

// The descriptor a display library's handle connects through, by the
// library's own function taking the handle.
int descriptorOf(void* handle, const char* library, const char* name) {
  using Descriptor = int (*)(void*);
  void* const function = loadedFunction(library, name);
  if (handle == nullptr || function == nullptr) return -1;
  return reinterpret_cast<Descriptor>(function)(handle);
}

}  // namespace

int displayConnection(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return -1;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      return descriptorOf(info.info.x11.display, "libX11.so.6", "XConnectionNumber");
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      return descriptorOf(info.info.wl.display, "libwayland-client.so.0", "wl_display_get_fd");
#endif
    default:
      return -1;
  }
}

}  // namespace host::desktop

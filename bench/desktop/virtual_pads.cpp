// Game controllers for the desktop benchmark where no real one can be
// plugged in: loaded into the game with LD_PRELOAD, it plugs
// KIEMURA_BENCH_PADS (1 unless set) of SDL's virtual controllers in as soon
// as the game starts its gamepad support. They hold nothing down and never
// move, as a controller lying on the desk: what the game then costs is what
// a controller at rest costs it.

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  using InitSubSystem = int (*)(Uint32);
  static const auto real = reinterpret_cast<InitSubSystem>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
  if (real == nullptr) return -1;
  const int result = real(flags);
  if (result != 0 || (flags & SDL_INIT_GAMECONTROLLER) == 0) return result;
  const char* count = std::getenv("KIEMURA_BENCH_PADS");
  const int pads = count != nullptr ? std::atoi(count) : 1;
  for (int i = 0; i < pads; ++i) {
    SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                              SDL_CONTROLLER_BUTTON_MAX, 0);
  }
  return result;
}

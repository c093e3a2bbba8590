// The yardstick of the desktop benchmark: an SDL program that opens a
// window like the game's and only waits for its events, doing nothing
// between them, until the window is closed or Esc is pressed. What it
// costs is what any idle window costs.

#include <SDL.h>

int main(int /*argc*/, char** /*argv*/) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* const window = SDL_CreateWindow("Kiemura idle yardstick", SDL_WINDOWPOS_UNDEFINED,
                                              SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
  if (window == nullptr) {
    SDL_Quit();
    return 1;
  }
  SDL_Event event;
  bool running = true;
  while (running && SDL_WaitEvent(&event) != 0) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE))
      running = false;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

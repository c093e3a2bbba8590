// Where SDL is built without X11, every display it reaches carries out full
// screen itself.
#include "host/desktop/window_manager.h"

namespace host::desktop {

bool hasWindowManager(SDL_Window*) { return true; }

}  // namespace host::desktop

// The start of a game, right after the settings pass that saw Enter.

#include "settings/settings_screen.h"

namespace settings {

game::Routine JEE(game::Record& r, platform::Pc&) {
  if (r.PEL == 1) r.PIT2 = 0;
  // The first tick switches the stripe colour before drawing, so it draws in
  // GOL2! and the second tick in GOL1!.
  r.GOL = r.GOL1;
  return game::Routine::ALKU;
}

}  // namespace settings

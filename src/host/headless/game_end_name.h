#pragma once
// How a tick ended a game, by the name the simulator's outputs give it.

#include <string_view>

#include "game/cycle.h"

namespace host::headless {

// "esc", "trail" or "wall"; empty when the game goes on.
inline constexpr std::string_view gameEndName(game::GameEnd end) {
  switch (end) {
    case game::GameEnd::Esc:
      return "esc";
    case game::GameEnd::Trail:
      return "trail";
    case game::GameEnd::Wall:
      return "wall";
    case game::GameEnd::None:
      break;
  }
  return {};
}

}  // namespace host::headless

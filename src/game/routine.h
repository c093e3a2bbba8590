#pragma once
// The names of the program's routines and of the ways a game ends: what
// every part of the program and every host speaks of.

#include <string_view>

namespace game {

enum class Routine {
  StartUp,       // once, at program start
  MENJU,         // entering the settings screen
  SettingsPass,  // one pass of the settings loop
  JEE,           // start of a game
  ALKU,          // game set-up
  Tick,          // one tick of the tick loop
  HELL,          // game end: the results stored
  WipeStep,      // one step of the game-end wipe
  End,           // the program has ended
};

// Whether the program is in a game while this routine comes next: from the
// game's start to the end of the wipe after it.
constexpr bool inGame(Routine next) {
  switch (next) {
    case Routine::JEE:
    case Routine::ALKU:
    case Routine::Tick:
    case Routine::HELL:
    case Routine::WipeStep:
      return true;
    default:
      return false;
  }
}

// How a tick ended the game, if it did.
enum class GameEnd { None, Esc, Trail, Wall };

// "esc", "trail" or "wall", as traces, checkpoints and the page name it;
// empty when the game goes on.
constexpr std::string_view gameEndName(GameEnd end) {
  switch (end) {
    case GameEnd::Esc:
      return "esc";
    case GameEnd::Trail:
      return "trail";
    case GameEnd::Wall:
      return "wall";
    case GameEnd::None:
      break;
  }
  return {};
}

}  // namespace game

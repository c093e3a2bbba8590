#pragma once
// The one table from gamepad controls to the keys of the PC keyboard, and
// the small state that turns a controller's changes into key events. A
// gamepad reaches the game exactly as keys do: every change of a control
// becomes a key going down or up on the one emulated keyboard, so that the
// game's own rules hold and a recording has only keys.
//
// In a game, left and right on the D-pad or the left stick turn the
// player's worm (player 1: the Left and Right arrows; player 2: A and D);
// player 1's south button and D-pad up are the boost (Up). On the settings
// screen the D-pad and the stick are the four arrows for either controller.
// Start is Enter and Back is Esc everywhere.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keyboard.h"

namespace host {

// The controls of a gamepad the game takes; the stick's four directions
// count as controls of their own once the dead zone is left.
enum class PadControl : std::uint8_t {
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  StickUp,
  StickDown,
  StickLeft,
  StickRight,
  South,
  Start,
  Back,
};
inline constexpr std::size_t padControlCount = 11;

// The player a controller plays for: the first one connected is player 1,
// the second player 2.
enum class PadSlot : std::uint8_t { Player1, Player2 };
inline constexpr std::size_t padSlotCount = 2;

// Where the game stands: the settings screen or anywhere else (a game, its
// start and its end).
enum class PadScreen : std::uint8_t { Game, Settings };

// The PC key a control of the controller in `slot` stands for on `screen`;
// nothing for a control that means nothing there.
std::optional<platform::Key> keyForPad(PadSlot slot, PadScreen screen, PadControl control);

// The left stick, as a fraction of its travel from -1 (left, up) to 1
// (right, down). It leaves the dead zone past `stickPress` and comes back
// only within `stickRelease`, so that a resting stick sends nothing and one
// held at the edge does not chatter.
inline constexpr float stickPress = 0.5F;
inline constexpr float stickRelease = 0.3F;

// One axis of the stick: -1, 0 or 1 as `value` moves it from `held`.
int stickDirection(int held, float value);

enum class PadAxis : std::uint8_t { X, Y };

// A PC key going down or up because of a controller.
struct PadKeyEvent {
  platform::Key key;
  bool pressed = false;
  bool operator==(const PadKeyEvent&) const = default;
};

// What every connected controller holds. A key goes down when the first
// control holding it does and up when the last one lets it go (the D-pad
// and the stick held the same way, or both controllers on the settings
// screen). A control keeps the key it pressed until it lets go, whatever
// screen the game has gone on to, so that no key stays down.
class PadKeys {
 public:
  // A button or D-pad direction of the controller in `slot` went down or up.
  std::vector<PadKeyEvent> button(PadSlot slot, PadControl control, bool pressed, PadScreen screen);
  // The stick's axis moved to `value` (-1 to 1).
  std::vector<PadKeyEvent> stick(PadSlot slot, PadAxis axis, float value, PadScreen screen);
  // The controller in `slot` went away: everything it held goes up.
  std::vector<PadKeyEvent> disconnect(PadSlot slot);

 private:
  void change(PadSlot slot, PadControl control, bool pressed, PadScreen screen,
              std::vector<PadKeyEvent>& events);
  int holders(platform::Key key) const;

  using Held = std::array<std::optional<platform::Key>, padControlCount>;
  std::array<Held, padSlotCount> held_{};
  // Per slot, the stick's direction along X and along Y.
  std::array<std::array<int, 2>, padSlotCount> stick_{};
};

}  // namespace host

#pragma once
// The game state record: every variable of the program, under its own name.
// A trailing `!` of a name is dropped (`GOL1!` is GOL1), a trailing `#`
// becomes `_d` (`A#` is A_d); `!` fields are 32-bit floats, `#` fields 64-bit
// floats. Every number is 0 at program load. The record is a plain value:
// it is allocated once for the whole run and can be copied and compared.

#include <array>

namespace game {

// Entries of a position history: indices 0 to 3500.
inline constexpr int historySize = 3501;
// The longest worm the histories hold: the shift writes entry length + 1.
inline constexpr float maxLength = 3499.0F;
// Rows of the settings screen.
inline constexpr int settingsCount = 8;

using History = std::array<float, historySize>;

struct Record {
  // Settings, applied on the settings screen.
  float GOL1 = 0;    // first trail colour, 1-13
  float GOL2 = 0;    // second trail colour, alternating with GOL1 tick by tick
  float KAS = 0;     // growth per food, in history entries
  float KOU = 0;     // turning divisor: a turn is PII/KOU per tick (coarse)
  float SYS = 0;     // movement system: 0 coarse, 1 fine
  float PEL = 0;     // number of players, 1 or 2
  float ZPD = 0;     // delay count last applied, kept for the next visit
  float ZP = 0;      // the same delay count, for the game-end wipe's pause
  double PII_d = 0;  // the value of pi used by all angle arithmetic

  // Worms and food, per game.
  History X{};     // worm 1's x history; entry 0 is the head
  History Y{};     // worm 1's y history
  History X2{};    // worm 2's x history
  History Y2{};    // worm 2's y history
  double A_d = 0;  // worm 1's heading in radians, 0 to 2 * PII
  double B_d = 0;  // worm 2's heading
  float PIT = 0;   // worm 1's length: the index of its tail entry
  float PIT2 = 0;  // worm 2's length
  float SCR = 0;   // worm 1's score
  float SCR2 = 0;  // worm 2's score
  float GOL = 0;   // colour of this tick's new trail squares
  float HX = 0;    // food square's x: it covers HX - 1 to HX + 2
  float HY = 0;    // food square's y: it covers HY - 1 to HY + 2

  // Timing, per game and per tick.
  float ZPEED = 0;  // delay count: passes of each tick's busy wait
  float ZZZ = 0;    // ZPEED at the end of game set-up, the boost's reference
  float SP = 0;     // amount taken off ZPEED for the next tick's wait
  float TU = 0;     // turn factor of the tick: 1, or 0.5 while boosting
  float DEE = 0;    // PIT * 20, the boost's length term
  float T = 0;      // counter of the tick's wait and of the history shifts
  float TIMEZ = 0;  // clock seconds at game set-up
  float TIM = 0;    // whole seconds of play at the last status update

  // Keyboard during play.
  float B = 0;    // scan code read at the start of the tick
  float N72 = 0;  // Up held: worm 1's boost
  float N75 = 0;  // Left held: worm 1 turns left
  float N77 = 0;  // Right held: worm 1 turns right
  float N30 = 0;  // A held: worm 2 turns left (two-player games)
  float N32 = 0;  // D held: worm 2 turns right (two-player games)

  // Results of the last game, shown on the settings screen.
  float PART = 0;   // worm 1's score, rounded
  float PARP = 0;   // worm 1's length
  float PART2 = 0;  // worm 2's score, rounded
  float PARP2 = 0;  // worm 2's length
  float PARA = 0;   // playing time in seconds

  // Game-end wipe.
  float E = 0;  // column reached by the wipe
  float U = 0;  // counter of the pause between two wipe steps

  // Settings screen.
  std::array<float, settingsCount> AR{};  // the eight values being edited
  float VL = 0;                           // selected row, 0-7
  float KO = 0;                           // scan code read in this pass
  float KE = 0;                           // scan code read in the previous pass
  float SU = 0;   // action of this pass: 0 none, 1 up, 2 down, 3 left, 4 right
  float SUU = 0;  // action of the previous pass
  float FO = 0;   // step of the held-key acceleration

  bool operator==(const Record&) const = default;
};

}  // namespace game

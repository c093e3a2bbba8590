#pragma once
// What an automatic player does, one command at a time: key taps and holds,
// settings edits, starting a game, steering by sight, waiting. Commands come
// from a source: bytes of any kind (the fuzzer's input, a seeded random
// stream) or a plan of whole games.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>

#include "platform/keyboard.h"
#include "platform/virtual_clock.h"

namespace robustness {

enum class CommandKind {
  Wait,             // nothing for `duration`
  Tap,              // `key` down for `duration`, then up
  Press,            // `key` down, and left down
  Release,          // `key` up
  SetRow,           // on the settings screen: highlight `row`, then hold Left or Right
  Start,            // a tap of Enter
  Esc,              // a tap of Esc, only while a game runs
  Chase,            // steer the worms towards the food for up to `ticks` ticks
  WaitForSettings,  // until the settings loop runs again
};

struct Command {
  CommandKind kind = CommandKind::Wait;
  platform::Key key{};                 // Tap, Press, Release
  platform::Nanoseconds duration = 0;  // Wait, Tap, SetRow (the hold)
  int row = 0;                         // SetRow: 0-7
  bool increase = false;               // SetRow: Right (true) or Left
  int ticks = 0;                       // Chase; 0 steers until the game ends
};

class CommandSource {
 public:
  virtual ~CommandSource() = default;
  // The next command; nothing once the source has run out.
  virtual std::optional<Command> next() = 0;
};

// Commands decoded from arbitrary bytes: one byte picks the command, the
// next bytes its key, row and lengths. Any byte string decodes; the choices
// are weighted so that games, settings edits to the bounds (delay 0,
// turning 4, growth 200, the fine system, two players) and steering by
// sight come up often.
class ByteCommands : public CommandSource {
 public:
  explicit ByteCommands(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::optional<Command> next() override;

 private:
  // The next byte; 0 past the end.
  std::uint8_t take();

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Random commands for a long soak, from a seed: the same commands as bytes
// decode to, but weighted towards play, so that most of the virtual time
// goes into games and settings edits take only what they need.
class RandomCommands : public CommandSource {
 public:
  RandomCommands(std::uint32_t seed, int count) : random_(seed), left_(count) {}
  std::optional<Command> next() override;

 private:
  // A whole number from 0 to n - 1.
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

  std::mt19937 random_;
  int left_;
};

// A player who starts a game as soon as the settings screen shows, steers by
// sight until the game ends, and does that `games` times at the settings as
// they stand. A game still running after `longestGame` ticks is left by Esc.
class GamesPlan : public CommandSource {
 public:
  GamesPlan(int games, int longestGame) : games_(games), longestGame_(longestGame) {}
  std::optional<Command> next() override;

 private:
  int games_;
  int longestGame_;
  int step_ = 0;
};

}  // namespace robustness

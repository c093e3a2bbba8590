#include "support/commands.h"

#include <array>
#include <utility>

#include "test_time.h"

namespace robustness {

namespace {

// The keys a tap, a press or a release picks from; the last slot stands for
// a key of the main block given by its code.
constexpr std::array tableKeys{
    platform::keys::left,    platform::keys::right,   platform::keys::up,
    platform::keys::down,    platform::keys::keypad4, platform::keys::keypad6,
    platform::keys::keypad8, platform::keys::keypad2, platform::keys::a,
    platform::keys::d,       platform::keys::enter,   platform::keys::space,
};

// One slot of 32 per byte value: steering by sight, taps and settings edits
// come up most, Esc least.
constexpr std::array<CommandKind, 32> kindOf{
    CommandKind::Chase,
    CommandKind::Chase,
    CommandKind::Chase,
    CommandKind::Chase,
    CommandKind::Chase,
    CommandKind::Chase,
    CommandKind::Chase,
    CommandKind::Tap,
    CommandKind::Tap,
    CommandKind::Tap,
    CommandKind::Tap,
    CommandKind::Tap,
    CommandKind::Tap,
    CommandKind::Wait,
    CommandKind::Wait,
    CommandKind::Wait,
    CommandKind::Start,
    CommandKind::Start,
    CommandKind::Start,
    CommandKind::Start,
    CommandKind::SetRow,
    CommandKind::SetRow,
    CommandKind::SetRow,
    CommandKind::SetRow,
    CommandKind::SetRow,
    CommandKind::SetRow,
    CommandKind::Press,
    CommandKind::Press,
    CommandKind::Release,
    CommandKind::Release,
    CommandKind::WaitForSettings,
    CommandKind::Esc,
};

// A key from one byte: one of the table, or any key of the main block but
// Esc, which only the Esc command sends.
platform::Key keyOf(std::uint8_t byte) {
  const std::size_t slot = byte % (tableKeys.size() + 1);
  if (slot < tableKeys.size()) return tableKeys[slot];
  const auto code = static_cast<std::uint8_t>(byte % 127 + 1);
  return {code == platform::keys::esc.code ? std::uint8_t{2} : code, false};
}

}  // namespace

std::uint8_t ByteCommands::take() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }

std::optional<Command> ByteCommands::next() {
  if (at_ >= bytes_.size()) return std::nullopt;
  Command command;
  command.kind = kindOf[take() % kindOf.size()];
  switch (command.kind) {
    case CommandKind::Chase:
      command.ticks = (take() + 1) * 8;
      break;
    case CommandKind::Tap:
      command.key = keyOf(take());
      command.duration = (take() + 1) * 4 * ms;
      break;
    case CommandKind::Press:
    case CommandKind::Release:
      command.key = keyOf(take());
      break;
    case CommandKind::Wait:
      command.duration = (take() + 1) * 10 * ms;
      break;
    case CommandKind::SetRow: {
      command.row = take() % 8;
      const std::uint8_t hold = take();
      command.increase = (hold & 1) != 0;
      // A quarter are single steps; the rest hold the key up to 9.6 s, long
      // enough to take any value to its bound.
      const int length = hold >> 1;
      command.duration = length < 32 ? 30 * ms : (length - 31) * 100 * ms;
      break;
    }
    case CommandKind::Start:
    case CommandKind::Esc:
    case CommandKind::WaitForSettings:
      break;
  }
  return command;
}

std::optional<Command> RandomCommands::next() {
  if (left_ <= 0) return std::nullopt;
  --left_;
  // Out of 100: steering 30, starting 15, taps 15, settings edits 12,
  // presses and releases 10, waits 8, waiting for the settings screen 5,
  // Esc 5.
  constexpr std::array<std::pair<int, CommandKind>, 9> weights{{
      {30, CommandKind::Chase},
      {15, CommandKind::Start},
      {15, CommandKind::Tap},
      {12, CommandKind::SetRow},
      {5, CommandKind::Press},
      {5, CommandKind::Release},
      {8, CommandKind::Wait},
      {5, CommandKind::WaitForSettings},
      {5, CommandKind::Esc},
  }};
  int pick = below(100);
  Command command;
  for (const auto& [weight, kind] : weights) {
    if (pick < weight) {
      command.kind = kind;
      break;
    }
    pick -= weight;
  }
  command.key = keyOf(static_cast<std::uint8_t>(below(256)));
  switch (command.kind) {
    case CommandKind::Chase:
      command.ticks = 8 + below(2041);
      break;
    case CommandKind::Tap:
      command.duration = (4 + below(397)) * ms;
      break;
    case CommandKind::Wait:
      command.duration = (10 + below(991)) * ms;
      break;
    case CommandKind::SetRow:
      command.row = below(8);
      command.increase = below(2) == 1;
      // Half single steps; the others held for up to 9.6 s, half of them
      // for all of that, which takes any value to its bound.
      switch (below(4)) {
        case 0:
        case 1:
          command.duration = 30 * ms;
          break;
        case 2:
          command.duration = (100 + below(9401)) * ms;
          break;
        default:
          command.duration = 9600 * ms;
          break;
      }
      break;
    default:
      break;
  }
  return command;
}

std::optional<Command> GamesPlan::next() {
  constexpr int stepsPerGame = 5;
  if (step_ >= games_ * stepsPerGame) return std::nullopt;
  Command command;
  switch (step_++ % stepsPerGame) {
    case 0:
      command.kind = CommandKind::WaitForSettings;
      break;
    case 1:
      command.kind = CommandKind::Wait;
      command.duration = 300 * ms;
      break;
    case 2:
      command.kind = CommandKind::Start;
      break;
    case 3:
      command.kind = CommandKind::Chase;
      command.ticks = longestGame_;
      break;
    default:
      command.kind = CommandKind::Esc;
      break;
  }
  return command;
}

}  // namespace robustness

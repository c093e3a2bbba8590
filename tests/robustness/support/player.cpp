#include "support/player.h"

#include <algorithm>

#include "test_time.h"

namespace robustness {

namespace {

using platform::Key;
using platform::Nanoseconds;
using run::KeyAction;

// Taps of Up and Down on the settings screen: down this long, then up as long.
constexpr Nanoseconds stepTap = 15 * ms;
// Enter and Esc stay down longer than the longest tick, so a tick sees them.
constexpr Nanoseconds keyTap = 50 * ms;
constexpr int settingsRows = 8;

// The keys that turn a worm and the flags that show them held.
struct WormKeys {
  Key left;
  Key right;
  float leftFlag;
  float rightFlag;
};

WormKeys wormKeys(const game::Record& r, int worm) {
  // The keypad's 4 and 6 send no prefix, so the next tick sees them at once.
  if (worm == 1) return {platform::keys::keypad4, platform::keys::keypad6, r.N75, r.N77};
  return {platform::keys::a, platform::keys::d, r.N30, r.N32};
}

struct KeyChange {
  KeyAction action;
  Key key;
};

}  // namespace

Nanoseconds Player::stamp(Nanoseconds now) const {
  const Nanoseconds last = events_.empty() ? 0 : events_.back().at;
  return std::max(now + 1, last);
}

bool Player::held(Key key) const {
  return std::find(held_.begin(), held_.end(), key) != held_.end();
}

void Player::send(KeyAction action, Key key, Nanoseconds at) {
  events_.push_back({at, action, key});
  if (action == KeyAction::Press) {
    keyboard_.press(key, at);
    if (!held(key)) held_.push_back(key);
  } else {
    keyboard_.release(key, at);
    std::erase(held_, key);
  }
}

void Player::tap(Key key, Nanoseconds at, Nanoseconds hold) {
  send(KeyAction::Press, key, at);
  send(KeyAction::Release, key, at + hold);
  busyUntil_ = at + hold;
}

void Player::observe(const cycle::Step& step, const game::Record& record,
                     const platform::Machine& machine) {
  playing_ = step.next == game::Routine::Tick;
  if (ongoing_) {
    carryOn(step, record, machine);
    return;
  }
  const Nanoseconds now = machine.now();
  if (closed_ || waiting_ || now < busyUntil_) return;
  takeNext(now);
}

void Player::playOn(CommandSource& commands, Nanoseconds now) {
  commands_ = &commands;
  atEnd_ = AtEnd::Close;
  if (!waiting_) return;
  waiting_ = false;
  takeNext(now);
}

void Player::takeNext(Nanoseconds now) {
  if (const std::optional<Command> command = commands_->next()) {
    begin(*command, now);
    return;
  }
  if (atEnd_ == AtEnd::Wait) {
    waiting_ = true;
    return;
  }
  // Esc held down ends a game, and then the program at the settings screen.
  closed_ = true;
  if (!held(platform::keys::esc)) send(KeyAction::Press, platform::keys::esc, stamp(now));
}

void Player::begin(const Command& command, Nanoseconds now) {
  const Nanoseconds at = stamp(now);
  switch (command.kind) {
    case CommandKind::Wait:
      busyUntil_ = now + command.duration;
      break;
    case CommandKind::Tap:
      tap(command.key, at, command.duration);
      break;
    case CommandKind::Press:
      if (!held(command.key)) send(KeyAction::Press, command.key, at);
      break;
    case CommandKind::Release:
      if (held(command.key)) send(KeyAction::Release, command.key, at);
      break;
    case CommandKind::Start:
      tap(platform::keys::enter, at, keyTap);
      break;
    case CommandKind::Esc:
      if (playing_) tap(platform::keys::esc, at, keyTap);
      break;
    case CommandKind::SetRow: {
      // Up on every row first reaches the top row from wherever the
      // highlight is; then Down to the row, then Left or Right held.
      Nanoseconds t = at;
      for (int k = 0; k < settingsRows + command.row; ++k) {
        tap(k < settingsRows ? platform::keys::up : platform::keys::down, t, stepTap);
        t += 2 * stepTap;
      }
      tap(command.increase ? platform::keys::right : platform::keys::left, t, command.duration);
      break;
    }
    case CommandKind::Chase:
      if (!playing_) break;
      ongoing_ = command;
      chased_ = 0;
      break;
    case CommandKind::WaitForSettings:
      ongoing_ = command;
      break;
  }
}

void Player::carryOn(const cycle::Step& step, const game::Record& record,
                     const platform::Machine& machine) {
  const Nanoseconds now = machine.now();
  if (ongoing_->kind == CommandKind::WaitForSettings) {
    if (step.ran == game::Routine::SettingsPass) ongoing_.reset();
    return;
  }
  const bool steering = step.ran == game::Routine::Tick && step.end == game::GameEnd::None;
  if (!steering) {
    endOngoing(now);
    return;
  }
  ++chased_;
  if (ongoing_->ticks > 0 && chased_ >= ongoing_->ticks) {
    endOngoing(now);
    return;
  }
  steer(record, machine);
}

void Player::endOngoing(Nanoseconds now) {
  ongoing_.reset();
  // Like a player whose game is over: hands off the keys, one at a time.
  Nanoseconds at = stamp(now);
  while (!held_.empty()) {
    send(KeyAction::Release, held_.back(), at);
    at += ms;
  }
  busyUntil_ = at;
}

void Player::steer(const game::Record& record, const platform::Machine& machine) {
  std::vector<KeyChange> changes;
  const int worms = record.PEL == 2 ? 2 : 1;
  for (int worm = 1; worm <= worms; ++worm) {
    const WormKeys keys = wormKeys(record, worm);
    const Turn turn = bot_.chooseTurn(record, machine.screen(), worm);
    // A flag comes on when the tick sees its key's press code: a key down
    // whose flag is off must go up first. A flag goes off with its release.
    const auto toggle = [&](Key key) {
      changes.push_back({held(key) ? KeyAction::Release : KeyAction::Press, key});
    };
    // A turn's key goes down if its flag is off; going straight, a key whose
    // flag is on goes up, the left one first.
    const bool leftOn = keys.leftFlag == 1;
    const bool rightOn = keys.rightFlag == 1;
    if ((turn == Turn::Left && !leftOn) || (turn == Turn::Straight && leftOn)) {
      toggle(keys.left);
    } else if ((turn == Turn::Right && !rightOn) || (turn == Turn::Straight && rightOn)) {
      toggle(keys.right);
    }
  }
  if (changes.empty()) return;
  const KeyChange& change = changes[turn_++ % changes.size()];
  send(change.action, change.key, stamp(machine.now()));
}

}  // namespace robustness

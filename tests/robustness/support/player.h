#pragma once
// An automatic player: it watches every step of a run and sends key events
// into the machine's keyboard as a person at the keyboard would, command by
// command, and keeps them as a replay. Each event is stamped after the
// machine's present time, so a run of the kept events from the start plays
// exactly the same.

#include <optional>
#include <vector>

#include "run/script.h"
#include "run/script_run.h"
#include "support/commands.h"
#include "support/steering_bot.h"

namespace robustness {

class Player : public run::StepObserver {
 public:
  // What the player does when its commands run out.
  enum class AtEnd {
    Close,  // holds Esc down, which ends a game and then the program
    Wait,   // nothing, until it is given more commands (playOn)
  };

  // Plays `commands` on `keyboard`, the keyboard of the machine it observes.
  Player(platform::Keyboard& keyboard, CommandSource& commands, AtEnd atEnd = AtEnd::Close)
      : keyboard_(keyboard), commands_(&commands), atEnd_(atEnd) {}

  // Whether it has run out of commands and waits for more.
  bool waiting() const { return waiting_; }
  // A waiting player takes up `commands` where it stands, at the machine's
  // present, as if they had followed the ones it ran out of; it closes when
  // they run out. A copy of a waiting player, with a run restored to the
  // place where it began to wait, plays on exactly as the original would
  // have with the commands joined.
  void playOn(CommandSource& commands, platform::Nanoseconds now);

  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override;

  // Every key event sent so far, in time order.
  const std::vector<run::KeyEvent>& keyEvents() const { return events_; }

 private:
  // The next command begun, or the end of the commands met.
  void takeNext(platform::Nanoseconds now);
  void begin(const Command& command, platform::Nanoseconds now);
  void carryOn(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine);
  void endOngoing(platform::Nanoseconds now);
  // Sends at most one key event, since a tick sees one byte only.
  void steer(const game::Record& record, const platform::Machine& machine);
  void tap(platform::Key key, platform::Nanoseconds at, platform::Nanoseconds hold);
  void send(run::KeyAction action, platform::Key key, platform::Nanoseconds at);
  // The earliest time a new event may have: after the machine's present and
  // no earlier than the last event sent.
  platform::Nanoseconds stamp(platform::Nanoseconds now) const;
  bool held(platform::Key key) const;

  platform::Keyboard& keyboard_;
  CommandSource* commands_;
  AtEnd atEnd_;
  bool waiting_ = false;
  std::vector<run::KeyEvent> events_;
  std::vector<platform::Key> held_;
  platform::Nanoseconds busyUntil_ = 0;
  std::optional<Command> ongoing_;  // a Chase or WaitForSettings under way
  int chased_ = 0;                  // ticks steered in the ongoing Chase
  bool playing_ = false;            // a game runs: the next step is a tick
  bool closed_ = false;
  std::uint64_t turn_ = 0;  // whose turn to steer when both worms need a key
  SteeringBot bot_;
};

}  // namespace robustness

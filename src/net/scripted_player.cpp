#include "net/scripted_player.h"

namespace net {

Player scriptPlayerOf(platform::Key key) {
  return key == platform::keys::a || key == platform::keys::d ? Player::Two : Player::One;
}

ScriptedPlayer::ScriptedPlayer(Player player, const run::Script& script) {
  for (const run::KeyEvent& event : script.keyEvents) {
    if (scriptPlayerOf(event.key) == player) events_.push_back(event);
  }
}

void ScriptedPlayer::feed(Peer& peer, Nanoseconds real) {
  if (peer.machine() == nullptr || peer.catchingUp()) return;
  // A side that came back into a game gone on played its keys up to there
  // before: they are in the game already.
  while (next_ < events_.size() && events_[next_].at <= peer.ownPast()) ++next_;
  while (next_ < events_.size() && events_[next_].at <= peer.now()) {
    const run::KeyEvent& event = events_[next_++];
    if (event.action == run::KeyAction::Press) {
      peer.keyDown(event.key, real);
    } else {
      peer.keyUp(event.key, real);
    }
  }
}

}  // namespace net

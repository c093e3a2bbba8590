/*
 * Holds both players' key events in one sorted list and works out from it what a single keyboard
 * would see. The queries only read the list, and keyboardEvents replays it from the start at each
 * call, so an event may come late or be dropped with no held-key state to repair.
 */
#include "net/merged_keys.h"

#include <algorithm>
#include <array>

namespace net {

namespace {

bool before(const PlayerEvent& a, const PlayerEvent& b) {
  if (a.event.at != b.event.at) return a.event.at < b.event.at;
  return a.player < b.player;
}

std::size_t playerIndex(Player player) { return player == Player::One ? 0 : 1; }

}  // namespace

void MergedKeys::add(Player player, const run::KeyEvent& event) {
  const PlayerEvent added{player, event};
  events_.insert(std::upper_bound(events_.begin(), events_.end(), added, before), added);
}

void MergedKeys::dropAfter(Nanoseconds time) {
  std::erase_if(events_, [time](const PlayerEvent& each) { return each.event.at > time; });
}

std::vector<run::KeyEvent> MergedKeys::keyboardEvents() const {
  std::array<std::vector<platform::Key>, 2> held;
  const auto holds = [&held](std::size_t player, platform::Key key) {
    return std::find(held[player].begin(), held[player].end(), key) != held[player].end();
  };
  std::vector<run::KeyEvent> keyboard;
  for (const PlayerEvent& each : events_) {
    const std::size_t player = playerIndex(each.player);
    const std::size_t other = 1 - player;
    const platform::Key key = each.event.key;
    const bool press = each.event.action == run::KeyAction::Press;
    // A player's press of a key it holds, or release of one it does not,
    // changes nothing.
    if (holds(player, key) == press) continue;
    if (press) {
      held[player].push_back(key);
    } else {
      std::erase(held[player], key);
    }
    // Enter pressed by player 1 at 10 and player 2 at 20, then released at 30 and 40 in that
    // order, gives a press at 10 and a release at 40.
    if (!holds(other, key)) keyboard.push_back(each.event);
  }
  return keyboard;
}

std::vector<run::KeyEvent> MergedKeys::eventsOf(Player player) const {
  std::vector<run::KeyEvent> events;
  for (const PlayerEvent& each : events_) {
    if (each.player == player) events.push_back(each.event);
  }
  return events;
}

bool MergedKeys::has(Player player, const run::KeyEvent& event) const {
  const PlayerEvent wanted{player, event};
  const auto found = std::lower_bound(events_.begin(), events_.end(), wanted, before);
  // The search goes by stamp and player alone, so key and action are compared here, against the
  // first such event only.
  return found != events_.end() && *found == wanted;
}

}  // namespace net

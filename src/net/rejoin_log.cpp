/*
 * Cuts a player's event list, in order, into messages of bounded size.
 */
#include "net/rejoin_log.h"

#include <algorithm>
#include <cstddef>

namespace net {

std::vector<Log> logMessages(Player player, const std::vector<run::KeyEvent>& events,
                             Nanoseconds upTo, bool yours) {
  std::vector<Log> logs;
  std::size_t from = 0;
  // Runs once even for no events, so an empty log still yields one message, marked last.
  do {
    const std::size_t to = std::min(events.size(), from + maxEventsPerMessage);
    Log log;
    log.keys.player = player;
    log.keys.events.assign(events.begin() + static_cast<std::ptrdiff_t>(from),
                           events.begin() + static_cast<std::ptrdiff_t>(to));
    log.last = to == events.size();
    // An earlier part promises only up to its own last event, as later events follow.
    log.keys.upTo = log.last ? upTo : log.keys.events.back().at;
    log.yours = yours;
    logs.push_back(std::move(log));
    from = to;
  } while (from < events.size());
  return logs;
}

}  // namespace net

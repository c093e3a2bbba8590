#include "net/peer.h"

#include <algorithm>

#include "run/milliseconds.h"

namespace net {

namespace {

constexpr std::string_view gameOver = "the game is over";

// Whether the settings screen stands (its entry or one of its passes).
bool onSettingsScreen(const cycle::Cycle& cycle) {
  return cycle.next() == game::Routine::MENJU || cycle.next() == game::Routine::SettingsPass;
}

// The key the joiner's key goes to the game as: in a game its Left and Right
// steer worm 2.
platform::Key joinerKey(platform::Key key, bool settings) {
  if (settings) return key;
  if (key == platform::keys::left) return platform::keys::a;
  if (key == platform::keys::right) return platform::keys::d;
  return key;
}

std::string shownTime(Nanoseconds time) { return run::formatMilliseconds(time) + " ms"; }

}  // namespace

std::string PeerStatus::line() const {
  switch (connection) {
    case Connection::WaitingForFriend:
      return "waiting for the friend";
    case Connection::Connected: {
      std::string line = "connected";
      if (roundTrip)
        line += ", " + std::to_string(*roundTrip / platform::nanosecondsPerMillisecond) + " ms";
      if (paused) line += ", paused";
      if (waiting) line += ", waiting for the friend's game";
      return line;
    }
    case Connection::FriendLeft:
      return "the friend left";
    case Connection::Ended:
      return "ended: " + reason;
  }
  return {};
}

Peer::Peer(const PeerOptions& options, Link& link) : options_(options), link_(&link) {
  if (options_.player == Player::One) game_ = Start{options_.clock, options_.seed};
}

const platform::Machine* Peer::machine() const { return run_ ? &run_->machine() : nullptr; }
const cycle::Cycle* Peer::cycle() const { return run_ ? &run_->cycle() : nullptr; }

const PeerCounts& Peer::counts() const {
  if (run_) counts_.rollbacks = run_->counts();
  return counts_;
}

bool Peer::running() const {
  return run_ && status_.connection == Connection::Connected && logArrived_ && !ownPaused_ &&
         !friendPaused_;
}

Nanoseconds Peer::virtualAt(Nanoseconds real) const {
  if (!running() || status_.waiting || !lastReal_ || real <= *lastReal_) return now_;
  return now_ + (real - *lastReal_) * sync_.pace() / fullPace;
}

void Peer::keyDown(platform::Key key, Nanoseconds now) { local(key, true, now); }
void Peer::keyUp(platform::Key key, Nanoseconds now) { local(key, false, now); }

void Peer::local(platform::Key key, bool down, Nanoseconds now) {
  if (!run_ || ended()) return;
  const auto held = std::find_if(held_.begin(), held_.end(),
                                 [key](const Held& each) { return each.pressed == key; });
  platform::Key sent = key;
  if (down) {
    // A press of a key held already is the host's own repeat.
    if (held != held_.end()) return;
    if (options_.player == Player::Two) sent = joinerKey(key, onSettingsScreen(run_->cycle()));
    if (!maySend(options_.player, sent)) return;
    held_.push_back({key, sent});
  } else {
    // A key goes up as what it went down as, whatever screen stands now.
    if (held == held_.end()) return;
    sent = held->sent;
    held_.erase(held);
  }
  const Nanoseconds stamp = std::max({virtualAt(now) + options_.inputDelay, run_->delivered() + 1,
                                      ownUpTo_ + 1, merged_.latest()});
  const run::KeyEvent event{stamp, down ? run::KeyAction::Press : run::KeyAction::Release, sent};
  merged_.add(options_.player, event);
  eventsChanged_ = true;
  ownUpTo_ = stamp;
  lastUpToSent_ = stamp;
  lastUpToReal_ = now;
  send(Keys{options_.player, {event}, stamp});
}

void Peer::send(const Message& message) {
  std::string text = encode(message);
  counts_.bytesSent += text.size();
  ++counts_.messagesSent;
  link_->send(std::move(text));
}

void Peer::advanceTo(Nanoseconds now) {
  if (ended()) return;
  real_ = now;
  if (leaving_) {
    awaitBye(now);
    return;
  }
  receiveAll();
  if (ended()) return;
  watchLink(now);
  if (ended()) return;
  if (!run_ && game_ && link_->state() == LinkState::Open) {
    send(*game_);
    start(game_->clock, game_->seed);
  }
  if (!run_) return;
  moveTimeline(now);
  catchUp();
  sendUpTo(now, false);
  sendPing(now);
  settleMarks();
  if (!ended()) endIfGameOver();
}

void Peer::receiveAll() {
  for (const std::string& text : link_->receive()) {
    try {
      handle(decode(text));
    } catch (const MessageError& error) {
      failed(error.what());
    }
    if (ended()) return;
  }
}

void Peer::awaitBye(Nanoseconds now) {
  for (const std::string& text : link_->receive()) {
    try {
      if (const Message message = decode(text); std::holds_alternative<Bye>(message)) {
        handle(std::get<Bye>(message));
        return;
      }
    } catch (const MessageError&) {
      // Whatever else comes now changes nothing.
    }
  }
  if (link_->state() == LinkState::Closed || now - leftAt_ > byeWait) {
    end(leaving_->reason, leaving_->at);
  }
}

void Peer::leave(const std::string& reason, Nanoseconds stop) {
  if (ended() || leaving_) return;
  if (link_->state() == LinkState::Closed) {
    end(reason, stop);
    return;
  }
  sendUpTo(real_, true);
  leaving_ = Bye{reason, stop};
  leftAt_ = real_;
  send(*leaving_);
}

void Peer::failed(const std::string& what) {
  leave("the friend's game sent what this one cannot take: " + what, confirmed());
}

void Peer::handle(const Message& message) {
  std::visit([this](const auto& each) { handle(each); }, message);
}

void Peer::handle(const Start& start) {
  if (options_.player == Player::One) throw MessageError("the joiner sent a start");
  if (game_) {
    if (*game_ != start) throw MessageError("a start of another game");
    return;
  }
  game_ = start;
  this->start(start.clock, start.seed);
}

void Peer::start(std::int64_t clock, std::uint32_t seed) {
  run_.emplace(clock, seed, options_.saveEvery);
  status_.connection = Connection::Connected;
  lastReal_ = real_;
}

void Peer::handle(const Keys& keys) { takeFriendEvents(keys, false); }

void Peer::handle(const Log& log) {
  takeFriendEvents(log.keys, true);
  if (log.last) logArrived_ = true;
}

void Peer::takeFriendEvents(const Keys& keys, bool fromLog) {
  if (!game_) throw MessageError("keys before the game started");
  if (keys.player != friendPlayer()) {
    throw MessageError("keys of player " + std::to_string(static_cast<int>(keys.player)) +
                       " from player " + std::to_string(static_cast<int>(friendPlayer())));
  }
  for (const run::KeyEvent& event : keys.events) {
    if (event.at <= friendUpTo_) {
      // A log sends again what may have been lost: what came already is
      // known, and must be what it was.
      if (fromLog && merged_.has(keys.player, event)) continue;
      throw MessageError("an event at " + shownTime(event.at) +
                         ", after saying none would come up to " + shownTime(friendUpTo_));
    }
    merged_.add(keys.player, event);
    earliestArrived_ = std::min(earliestArrived_.value_or(event.at), event.at);
    eventsChanged_ = true;
  }
  if (keys.upTo < friendUpTo_ && !fromLog) {
    throw MessageError("upTo " + shownTime(keys.upTo) + " after " + shownTime(friendUpTo_));
  }
  friendUpTo_ = std::max(friendUpTo_, keys.upTo);
}

void Peer::handle(const Ping& ping) { send(Pong{ping.id, virtualAt(real_)}); }

void Peer::handle(const Pong& pong) {
  const auto sent = pings_.find(pong.id);
  if (sent == pings_.end()) return;  // one from before the link changed
  sync_.answered(real_ - sent->second, pong.now, virtualAt(real_));
  pings_.erase(sent);
  status_.roundTrip = sync_.roundTrip();
}

void Peer::handle(const Hash& hash) {
  friendHashes_[{hash.at, hash.mark}] = hash.hash;
  compareHashes();
}

void Peer::handle(const Bye& bye) {
  if (leaving_) {
    // Both ended the session at once: both stop at the earlier stop.
    end(leaving_->reason, std::min(leaving_->at, bye.at));
    return;
  }
  // The friend ends the session: it hears that this side stops there too.
  send(bye);
  end(bye.reason, bye.at);
}

void Peer::handle(const Pause&) {
  friendPaused_ = true;
  status_.paused = true;
}

void Peer::handle(const Resume&) {
  friendPaused_ = false;
  status_.paused = ownPaused_;
}

void Peer::watchLink(Nanoseconds now) {
  if (link_->state() == LinkState::Closed && status_.connection == Connection::Connected) {
    status_.connection = Connection::FriendLeft;
    leftAt_ = now;
  }
  // A friend is away from the link's close until its log has come over a
  // new one.
  const bool away = status_.connection == Connection::FriendLeft ||
                    (status_.connection == Connection::Connected && !logArrived_);
  if (away && now - leftAt_ > rejoinTime) {
    end("the friend did not come back", confirmed());
  }
}

void Peer::rejoin(Link& link, Nanoseconds now) {
  link_ = &link;
  if (ended()) {
    // The friend comes back to a session that is over: it is told so.
    send(Bye{status_.reason, stop_.value_or(0)});
    return;
  }
  real_ = now;
  sync_.forget();
  pings_.clear();
  if (!run_) return;  // the host starts the game once the new link is open
  status_.connection = Connection::Connected;
  lastReal_ = now;
  logArrived_ = false;
  if (options_.player == Player::One) send(*game_);
  sendLog();
  // The hashes the friend may not have had yet go again; so does a pause.
  for (const auto& [key, hash] : ownHashes_) send(Hash{key.first, key.second, hash});
  if (ownPaused_) send(Pause{});
}

void Peer::sendLog() {
  const std::vector<run::KeyEvent> events = merged_.eventsOf(options_.player);
  std::size_t from = 0;
  do {
    const std::size_t to = std::min(events.size(), from + maxEventsPerMessage);
    Log log;
    log.keys.player = options_.player;
    log.keys.events.assign(events.begin() + static_cast<std::ptrdiff_t>(from),
                           events.begin() + static_cast<std::ptrdiff_t>(to));
    log.last = to == events.size();
    log.keys.upTo = log.last ? ownUpTo_ : log.keys.events.back().at;
    send(log);
    from = to;
  } while (from < events.size());
  lastUpToSent_ = ownUpTo_;
}

void Peer::pause() {
  if (ownPaused_ || ended()) return;
  ownPaused_ = true;
  status_.paused = true;
  send(Pause{});
}

void Peer::resume() {
  if (!ownPaused_ || ended()) return;
  ownPaused_ = false;
  status_.paused = friendPaused_;
  send(Resume{});
}

void Peer::moveTimeline(Nanoseconds now) {
  const Nanoseconds from = lastReal_.value_or(now);
  lastReal_ = now;
  if (!running()) return;
  const Nanoseconds wanted = now_ + (now - from) * sync_.pace() / fullPace;
  // Beyond the window the game waits for the friend, the screen standing
  // still; it goes on from where it stood, not from where it would be.
  const Nanoseconds limit = friendUpTo_ + aheadWindow;
  status_.waiting = wanted > limit;
  now_ = std::max(now_, std::min(wanted, limit));
}

void Peer::catchUp() {
  if (earliestArrived_ && *earliestArrived_ <= run_->delivered()) {
    run_->goBackBefore(*earliestArrived_);
    eventsChanged_ = true;
  }
  earliestArrived_.reset();
  if (eventsChanged_) run_->queue(merged_.keyboardEvents());
  eventsChanged_ = false;
  run_->runTo(now_);
}

void Peer::sendUpTo(Nanoseconds now, bool always) {
  if (!always && now - lastUpToReal_ < options_.upToEvery) return;
  // Every key from now on is stamped at the virtual now plus the input
  // delay or later.
  ownUpTo_ = std::max(ownUpTo_, now_ + options_.inputDelay - 1);
  lastUpToReal_ = now;
  if (ownUpTo_ == lastUpToSent_ && !always) return;
  lastUpToSent_ = ownUpTo_;
  send(Keys{options_.player, {}, ownUpTo_});
}

void Peer::sendPing(Nanoseconds now) {
  if (status_.connection != Connection::Connected || now < nextPingReal_) return;
  nextPingReal_ = now + pingInterval;
  const std::uint64_t id = nextPingId_++;
  pings_[id] = now;
  // Answers that never come are not waited for.
  while (pings_.size() > 16) pings_.erase(pings_.begin());
  send(Ping{id, virtualAt(now)});
}

void Peer::settleMarks() {
  const Nanoseconds certain = confirmed();
  for (Mark& mark : run_->takeMarksBefore(certain)) {
    ownHashes_[{mark.at, mark.kind}] = mark.hash;
    send(Hash{mark.at, mark.kind, mark.hash});
    if (mark.kind == MarkKind::GameEnd) checkpointsDue_.push_back(std::move(mark));
  }
  writeCheckpoints(certain - aheadWindow, run_->place());
  compareHashes();
  run_->forgetSavesBefore(certain - aheadWindow);
}

void Peer::writeCheckpoints(Nanoseconds before, std::uint64_t upToPlace) {
  const auto due = std::find_if(checkpointsDue_.begin(), checkpointsDue_.end(),
                                [before, upToPlace](const Mark& mark) {
                                  return mark.now >= before || mark.place > upToPlace;
                                });
  if (checkpoints_) {
    for (auto mark = checkpointsDue_.begin(); mark != due; ++mark) checkpoints_(mark->checkpoint);
  }
  checkpointsDue_.erase(checkpointsDue_.begin(), due);
}

void Peer::compareHashes() {
  for (auto own = ownHashes_.begin(); own != ownHashes_.end();) {
    const auto theirs = friendHashes_.find(own->first);
    if (theirs == friendHashes_.end()) {
      ++own;
      continue;
    }
    if (theirs->second != own->second) {
      const std::string what = own->first.second == MarkKind::Second ? "second" : "game end";
      leave("the two games differ at the " + what + " at " + shownTime(own->first.first) +
                "; both replays are kept",
            confirmed());
      return;
    }
    ++counts_.hashesMatched;
    friendHashes_.erase(theirs);
    own = ownHashes_.erase(own);
  }
}

void Peer::endIfGameOver() {
  // Once everything up to the program's end is certain, both sides know
  // the same game and end it at the same place.
  if (run_->programEnded() && confirmed() > run_->machine().now()) {
    leave(std::string(gameOver), run_->machine().now());
  }
}

void Peer::quit(const std::string& reason) {
  if (ended() || leaving_) return;
  ownUpTo_ = std::max(ownUpTo_, now_ + options_.inputDelay - 1);
  leave(reason, confirmed());
}

void Peer::end(std::string reason, Nanoseconds stop) {
  if (ended()) return;
  leaving_.reset();
  status_.connection = Connection::Ended;
  status_.reason = std::move(reason);
  status_.waiting = false;
  stop_ = stop;
  if (!run_) return;
  merged_.dropAfter(stop);
  run_->runToStop(stop, merged_.keyboardEvents());
  writeCheckpoints(stop + 1, run_->place());
  for (Mark& mark : run_->takeAllMarks()) {
    if (mark.kind == MarkKind::GameEnd) checkpointsDue_.push_back(std::move(mark));
  }
  writeCheckpoints(run_->machine().now() + 1, run_->place());
  if (checkpoints_) checkpoints_(run_->lastCheckpoint());
}

run::Script Peer::replay() const {
  run::Script script;
  if (!game_) return script;
  script.clock = game_->clock;
  script.seed = game_->seed;
  const Nanoseconds stop = stop_.value_or(confirmed());
  for (const run::KeyEvent& event : merged_.keyboardEvents()) {
    if (event.at <= stop) script.keyEvents.push_back(event);
  }
  script.stop = stop;
  return script;
}

}  // namespace net

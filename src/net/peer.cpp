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
  if (options_.player == Player::One && !options_.comesBack)
    game_ = Start{options_.clock, options_.seed};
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

std::optional<Nanoseconds> Peer::realTimePast(Nanoseconds at) const {
  if (!running() || status_.waiting || !lastReal_) return std::nullopt;
  if (at < now_) return *lastReal_;
  // The first real time r with now_ + (r - lastReal_) * pace / fullPace > at.
  const Nanoseconds needed = (at - now_ + 1) * fullPace;
  return *lastReal_ + (needed + sync_.pace() - 1) / sync_.pace();
}

void Peer::keyDown(platform::Key key, Nanoseconds now) { local(key, true, now); }
void Peer::keyUp(platform::Key key, Nanoseconds now) { local(key, false, now); }

void Peer::local(platform::Key key, bool down, Nanoseconds now) {
  // A side catching up does not yet know where its own keys stand.
  if (!run_ || ended() || awaitingPast_) return;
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
  const Nanoseconds stamp = stampAt(virtualAt(now));
  const run::KeyEvent event{stamp, down ? run::KeyAction::Press : run::KeyAction::Release, sent};
  addOwn(event);
  lastUpToSent_ = stamp;
  lastUpToReal_ = now;
  send(Keys{options_.player, {event}, stamp});
}

Nanoseconds Peer::stampAt(Nanoseconds at) const {
  return std::max(
      {at + options_.inputDelay, run_->delivered() + 1, ownUpTo_ + 1, merged_.latest()});
}

void Peer::addOwn(const run::KeyEvent& event) {
  merged_.add(options_.player, event);
  eventsChanged_ = true;
  ownUpTo_ = event.at;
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
  for (const Received& message : link_->receiveAged()) {
    arrivedAt_ = real_ - message.age;
    try {
      handle(decode(message.text));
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
    end(leaving_->reason, leaving_->at, leaving_->fault);
  }
}

void Peer::leave(const std::string& reason, Nanoseconds stop, bool fault) {
  if (ended() || leaving_) return;
  if (link_->state() == LinkState::Closed) {
    end(reason, stop, fault);
    return;
  }
  sendUpTo(real_, true);
  leaving_ = Bye{reason, stop, fault};
  leftAt_ = real_;
  send(*leaving_);
}

void Peer::failed(const std::string& what) {
  leave("the friend's game sent what this one cannot take: " + what, confirmed(), true);
}

void Peer::handle(const Message& message) {
  // A host that comes back drops what the joiner sent while it was away
  // (a link that tried again sends what waited): the game and the joiner's
  // log that come with its start hold all of it.
  if (options_.comesBack && !game_ && !std::holds_alternative<Start>(message)) return;
  std::visit([this](const auto& each) { handle(each); }, message);
}

void Peer::handle(const Start& start) {
  // The joiner hands the game back only to a host that comes back to it.
  if (options_.player == Player::One && !start.rejoin)
    throw MessageError("the joiner sent a start");
  if (game_) {
    if (!game_->sameGame(start)) throw MessageError("a start of another game");
    return;
  }
  game_ = Start{start.clock, start.seed};
  this->start(start.clock, start.seed);
  if (start.rejoin) {
    // The game went on without this side (its program started again): it
    // plays once the host's logs have told it everything up to now.
    awaitingPast_ = true;
    logArrived_ = false;
    leftAt_ = real_;
  }
}

void Peer::watchSteps(run::StepObserver& observer) {
  stepWatch_ = &observer;
  if (run_) run_->watchSteps(observer);
}

void Peer::start(std::int64_t clock, std::uint32_t seed) {
  run_.emplace(clock, seed, options_.saveEvery);
  if (stepWatch_ != nullptr) run_->watchSteps(*stepWatch_);
  status_.connection = Connection::Connected;
  lastReal_ = real_;
}

void Peer::handle(const Keys& keys) { takeFriendEvents(keys, false); }

void Peer::handle(const Log& log) {
  if (log.yours) {
    takeOwnPast(log.keys);
    return;
  }
  takeFriendEvents(log.keys, true);
  if (!log.last) return;
  logArrived_ = true;
  if (awaitingPast_) goOnFromPast();
}

void Peer::takeOwnPast(const Keys& keys) {
  if (!game_) throw MessageError("keys before the game started");
  if (keys.player != options_.player) {
    throw MessageError("a log of this side's keys for player " +
                       std::to_string(static_cast<int>(keys.player)));
  }
  for (const run::KeyEvent& event : keys.events) {
    // A side that knows its keys takes none from the friend: what the
    // friend has of them must be what it sent.
    if (event.at <= ownUpTo_ || !awaitingPast_) {
      if (merged_.has(options_.player, event)) continue;
      throw MessageError("a log of this side's keys with an event at " + shownTime(event.at) +
                         " it never sent");
    }
    merged_.add(options_.player, event);
    earliestArrived_ = std::min(earliestArrived_.value_or(event.at), event.at);
    eventsChanged_ = true;
  }
  if (awaitingPast_) ownUpTo_ = std::max(ownUpTo_, keys.upTo);
}

void Peer::goOnFromPast() {
  awaitingPast_ = false;
  ownPast_ = ownUpTo_;
  settledPast_ = confirmed();
  // The game goes on at the friend's present: this side runs there
  // headless before it shows a frame.
  now_ = std::max({now_, ownUpTo_, friendUpTo_});
  releaseKeysHeldBefore();
  sendLog();
}

void Peer::releaseKeysHeldBefore() {
  // Keys the player held when the program went are let go as the game goes
  // on: nobody holds them now.
  std::vector<platform::Key> down;
  for (const run::KeyEvent& event : merged_.eventsOf(options_.player)) {
    const auto held = std::find(down.begin(), down.end(), event.key);
    if (event.action == run::KeyAction::Press && held == down.end()) down.push_back(event.key);
    if (event.action == run::KeyAction::Release && held != down.end()) down.erase(held);
  }
  for (const platform::Key key : down) {
    addOwn({stampAt(now_), run::KeyAction::Release, key});
  }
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

void Peer::handle(const Ping& ping) {
  send(Pong{ping.id, virtualAt(real_), std::max<Nanoseconds>(0, real_ - arrivedAt_)});
}

void Peer::handle(const Pong& pong) {
  const auto sent = pings_.find(pong.id);
  if (sent == pings_.end()) return;  // one from before the link changed
  // From the ping's going to the pong's coming, less the time the ping
  // waited for the friend to read it: the link's own round trip.
  const Nanoseconds roundTrip = std::max<Nanoseconds>(0, arrivedAt_ - sent->second - pong.held);
  sync_.answered(roundTrip, pong.now, virtualAt(arrivedAt_));
  pings_.erase(sent);
  status_.roundTrip = sync_.roundTrip();
}

void Peer::handle(const Hash& hash) {
  const MarkKey key{hash.at, hash.mark};
  // One this side settled and compared already (a friend whose program
  // started again runs the game again from its start) is not kept.
  if (lastSettled_ && key <= *lastSettled_ && !ownHashes_.contains(key)) return;
  friendHashes_[key] = hash.hash;
  compareHashes();
}

void Peer::handle(const Bye& bye) {
  if (leaving_) {
    // Both ended the session at once: both stop at the earlier stop, and a
    // fault on either side is the reason.
    const bool theirs = bye.fault && !leaving_->fault;
    end(theirs ? bye.reason : leaving_->reason, std::min(leaving_->at, bye.at),
        leaving_->fault || bye.fault);
    return;
  }
  // The friend ends the session: it hears that this side stops there too.
  send(bye);
  end(bye.reason, bye.at, bye.fault);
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
    end("the friend did not come back", confirmed(), true);
  }
}

void Peer::rejoin(Link& link, Nanoseconds now) {
  link_ = &link;
  if (ended()) {
    // The friend comes back to a session that is over: it is told so, after
    // the game and its logs, so that a program started again keeps the
    // session's replay too.
    if (run_) sendGameAndLogs();
    send(Bye{status_.reason, stop_.value_or(0), status_.fault});
    return;
  }
  real_ = now;
  sync_.forget();
  pings_.clear();
  if (!run_) return;  // the host starts the game once the new link is open
  status_.connection = Connection::Connected;
  lastReal_ = now;
  logArrived_ = false;
  sendGameAndLogs();
  if (ownPaused_) send(Pause{});
}

void Peer::sendGameAndLogs() {
  // The friend may be a program started again that knows nothing of the
  // game: this side says the game goes on, hands the friend its own keys
  // as this side has them, then the hashes it may not have had yet, and
  // last this side's own log (after which the friend plays on).
  send(Start{game_->clock, game_->seed, true});
  sendLogOf(friendPlayer(), friendUpTo_, true);
  for (const auto& [key, hash] : ownHashes_) send(Hash{key.first, key.second, hash});
  sendLog();
}

void Peer::sendLog() {
  sendLogOf(options_.player, ownUpTo_, false);
  lastUpToSent_ = ownUpTo_;
}

void Peer::sendLogOf(Player player, Nanoseconds upTo, bool yours) {
  const std::vector<run::KeyEvent> events = merged_.eventsOf(player);
  std::size_t from = 0;
  do {
    const std::size_t to = std::min(events.size(), from + maxEventsPerMessage);
    Log log;
    log.keys.player = player;
    log.keys.events.assign(events.begin() + static_cast<std::ptrdiff_t>(from),
                           events.begin() + static_cast<std::ptrdiff_t>(to));
    log.last = to == events.size();
    log.keys.upTo = log.last ? upTo : log.keys.events.back().at;
    log.yours = yours;
    send(log);
    from = to;
  } while (from < events.size());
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
  // A run far behind (a side come back to a game that went on) goes a
  // window at a time, forgetting the saves it can no longer need, so that
  // it keeps a window's saves however far it goes.
  while (run_->machine().now() + aheadWindow < now_ && !run_->programEnded()) {
    run_->runTo(run_->machine().now() + aheadWindow);
    run_->forgetSavesBefore(std::min(confirmed(), run_->machine().now()) - aheadWindow);
  }
  run_->runTo(now_);
}

void Peer::sendUpTo(Nanoseconds now, bool always) {
  // Until its past has come a side promises nothing of its own keys: the
  // friend knows more of them than it does.
  if (awaitingPast_) return;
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
  for (Mark& mark : run_->takeMarksBefore(certain)) settle(mark);
  writeCheckpoints(certain - aheadWindow, run_->place());
  compareHashes();
  run_->forgetSavesBefore(certain - aheadWindow);
}

void Peer::settle(Mark& mark) {
  const MarkKey key{mark.at, mark.kind};
  lastSettled_ = key;
  if (mark.now < settledPast_) {
    // The friend compared this one with this side's program before: only a
    // hash the friend sent again is still to compare.
    if (friendHashes_.contains(key)) ownHashes_[key] = mark.hash;
  } else {
    ownHashes_[key] = mark.hash;
    send(Hash{mark.at, mark.kind, mark.hash});
  }
  if (mark.kind == MarkKind::GameEnd) checkpointsDue_.push_back(std::move(mark));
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
            confirmed(), true);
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
    leave(std::string(gameOver), run_->machine().now(), false);
  }
}

void Peer::quit(const std::string& reason, bool fault) {
  if (ended() || leaving_) return;
  ownUpTo_ = std::max(ownUpTo_, now_ + options_.inputDelay - 1);
  leave(reason, confirmed(), fault);
}

void Peer::end(std::string reason, Nanoseconds stop, bool fault) {
  if (ended()) return;
  leaving_.reset();
  status_.connection = Connection::Ended;
  status_.reason = std::move(reason);
  status_.fault = fault;
  status_.waiting = false;
  stop_ = stop;
  if (!run_) return;
  merged_.dropAfter(stop);
  // An event that came with the end, for a time the run has passed, is
  // gone back for first: the run to the stop must deliver it.
  if (earliestArrived_ && *earliestArrived_ <= run_->delivered()) {
    run_->goBackBefore(*earliestArrived_);
  }
  earliestArrived_.reset();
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

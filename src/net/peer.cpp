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

Peer::Peer(const PeerOptions& options, Link& link)
    : options_(options), link_(&link), keys_(options.player) {
  if (options_.player == Player::One && !options_.comesBack)
    game_ = Start{options_.clock, options_.seed};
}

const platform::Machine* Peer::machine() const { return run_ ? &run_->machine() : nullptr; }
const cycle::Cycle* Peer::cycle() const { return run_ ? &run_->cycle() : nullptr; }

const PeerCounts& Peer::counts() const {
  if (run_) counts_.rollbacks = run_->counts();
  counts_.hashesMatched = marks_.matched();
  return counts_;
}

bool Peer::running() const {
  return run_ && status_.connection == Connection::Connected && rejoin_.arrived() && !ownPaused_ &&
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
  if (!run_ || ended() || rejoin_.awaitingPast()) return;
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
  keys_.addOwn(event);
  lastUpToSent_ = stamp;
  lastUpToReal_ = now;
  send(Keys{options_.player, {event}, stamp});
}

Nanoseconds Peer::stampAt(Nanoseconds at) const {
  return std::max({at + options_.inputDelay, run_->delivered() + 1, keys_.ownUpTo() + 1,
                   keys_.merged().latest()});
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
  if (farewell_.waiting()) {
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
  if (link_->state() == LinkState::Closed || farewell_.overdue(now)) {
    const Bye& said = farewell_.said();
    end(said.reason, said.at, said.fault);
  }
}

void Peer::leave(const std::string& reason, Nanoseconds stop, bool fault) {
  if (ended() || farewell_.waiting()) return;
  if (link_->state() == LinkState::Closed) {
    end(reason, stop, fault);
    return;
  }
  sendUpTo(real_, true);
  send(farewell_.sayBye(Bye{reason, stop, fault}, real_));
}

void Peer::failed(const std::string& what) {
  leave("the friend's game sent what this one cannot take: " + what, keys_.confirmed(), true);
}

void Peer::handle(const Message& message) {
  // A host that comes back drops what the joiner sent while it was away
  // (a link that tried again sends what waited): the game and the joiner's
  // log that come with its start hold all of it.
  if (options_.comesBack && !game_ && !std::holds_alternative<Start>(message)) return;
  // A joiner started again may hear, before the host's start, keys the
  // host sent before it saw the new program come (sent on to whoever holds
  // the seat by then): the start and the logs that follow it hold them all.
  if (!game_ && (std::holds_alternative<Keys>(message) || std::holds_alternative<Log>(message)))
    return;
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
    rejoin_.cameBack();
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

void Peer::handle(const Keys& keys) { keys_.takeFriends(keys, false); }

void Peer::handle(const Log& log) {
  if (log.yours) {
    keys_.takeOwnPast(log.keys, rejoin_.awaitingPast());
    return;
  }
  keys_.takeFriends(log.keys, true);
  if (log.last && rejoin_.lastCame()) goOnFromPast();
}

void Peer::goOnFromPast() {
  rejoin_.wentOn(keys_.ownUpTo());
  marks_.settledBefore(keys_.confirmed());
  // The game goes on at the friend's present: this side runs there
  // headless before it shows a frame.
  now_ = std::max({now_, keys_.ownUpTo(), keys_.friendUpTo()});
  releaseKeysHeldBefore();
  sendLog();
}

void Peer::releaseKeysHeldBefore() {
  // Keys the player held when the program went are let go as the game goes
  // on: nobody holds them now.
  for (const platform::Key key : keys_.ownHeld()) {
    keys_.addOwn({stampAt(now_), run::KeyAction::Release, key});
  }
}

void Peer::handle(const Ping& ping) {
  send(Pong{ping.id, virtualAt(real_), std::max<Nanoseconds>(0, real_ - arrivedAt_)});
}

void Peer::handle(const Pong& pong) {
  if (sync_.answered(pong, arrivedAt_, virtualAt(arrivedAt_)))
    status_.roundTrip = sync_.roundTrip();
}

void Peer::handle(const Hash& hash) {
  if (marks_.friendSent(hash)) compareHashes();
}

void Peer::handle(const Bye& bye) {
  if (farewell_.waiting()) {
    // Both ended the session at once.
    const Bye both = farewell_.withFriends(bye);
    end(both.reason, both.at, both.fault);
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
                    (status_.connection == Connection::Connected && !rejoin_.arrived());
  if (away && now - leftAt_ > rejoinTime) {
    end("the friend did not come back", keys_.confirmed(), true);
  }
}

void Peer::rejoin(Link& link, Nanoseconds now) {
  link_ = &link;
  if (ended()) {
    // The friend comes back to a session that is over: it is told so, after
    // the game and its logs, so that a program started again keeps the
    // session's replay too.
    if (run_) sendGameAndLogs();
    send(Bye{status_.reason, farewell_.stop().value_or(0), status_.fault});
    return;
  }
  real_ = now;
  sync_.forget();
  if (!run_) return;  // the host starts the game once the new link is open
  status_.connection = Connection::Connected;
  lastReal_ = now;
  rejoin_.newLink();
  sendGameAndLogs();
  if (ownPaused_) send(Pause{});
}

void Peer::sendGameAndLogs() {
  // The friend may be a program started again that knows nothing of the
  // game: this side says the game goes on, hands the friend its own keys
  // as this side has them, then the hashes it may not have had yet, and
  // last this side's own log (after which the friend plays on).
  send(Start{game_->clock, game_->seed, true});
  const Player friendPlayer = keys_.friendPlayer();
  for (const Log& log :
       logMessages(friendPlayer, keys_.merged().eventsOf(friendPlayer), keys_.friendUpTo(), true))
    send(log);
  for (const Hash& hash : marks_.uncompared()) send(hash);
  sendLog();
}

void Peer::sendLog() {
  for (const Log& log : logMessages(options_.player, keys_.merged().eventsOf(options_.player),
                                    keys_.ownUpTo(), false))
    send(log);
  lastUpToSent_ = keys_.ownUpTo();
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
  const Nanoseconds limit = keys_.friendUpTo() + aheadWindow;
  status_.waiting = wanted > limit;
  now_ = std::max(now_, std::min(wanted, limit));
}

void Peer::catchUp() {
  const std::optional<Nanoseconds> earliest = keys_.takeEarliestNew();
  bool changed = keys_.takeChanged();
  if (earliest && *earliest <= run_->delivered()) {
    run_->goBackBefore(*earliest);
    changed = true;
  }
  if (changed) run_->queue(keys_.merged().keyboardEvents());
  // A run far behind (a side come back to a game that went on) goes a
  // window at a time, forgetting the saves it can no longer need, so that
  // it keeps a window's saves however far it goes.
  while (run_->machine().now() + aheadWindow < now_ && !run_->programEnded()) {
    run_->runTo(run_->machine().now() + aheadWindow);
    run_->forgetSavesBefore(std::min(keys_.confirmed(), run_->machine().now()) - aheadWindow);
  }
  run_->runTo(now_);
}

void Peer::sendUpTo(Nanoseconds now, bool always) {
  // Until its past has come a side promises nothing of its own keys: the
  // friend knows more of them than it does.
  if (rejoin_.awaitingPast()) return;
  if (!always && now - lastUpToReal_ < options_.upToEvery) return;
  // Every key from now on is stamped at the virtual now plus the input
  // delay or later.
  keys_.promiseOwn(now_ + options_.inputDelay - 1);
  lastUpToReal_ = now;
  if (keys_.ownUpTo() == lastUpToSent_ && !always) return;
  lastUpToSent_ = keys_.ownUpTo();
  send(Keys{options_.player, {}, keys_.ownUpTo()});
}

void Peer::sendPing(Nanoseconds now) {
  if (status_.connection != Connection::Connected) return;
  if (const std::optional<std::uint64_t> id = sync_.pingDue(now)) send(Ping{*id, virtualAt(now)});
}

void Peer::settleMarks() {
  const Nanoseconds certain = keys_.confirmed();
  for (Mark& mark : run_->takeMarksBefore(certain)) {
    if (const std::optional<Hash> hash = marks_.settle(mark)) send(*hash);
  }
  marks_.writeCheckpoints(certain - aheadWindow, run_->place());
  compareHashes();
  run_->forgetSavesBefore(certain - aheadWindow);
}

void Peer::compareHashes() {
  const std::optional<MarkCheck::Key> differs = marks_.compare();
  if (!differs) return;
  const std::string what = differs->second == MarkKind::Second ? "second" : "game end";
  leave("the two games differ at the " + what + " at " + shownTime(differs->first) +
            "; both replays are kept",
        keys_.confirmed(), true);
}

void Peer::endIfGameOver() {
  // Once everything up to the program's end is certain, both sides know
  // the same game and end it at the same place.
  if (run_->programEnded() && keys_.confirmed() > run_->machine().now()) {
    leave(std::string(gameOver), run_->machine().now(), false);
  }
}

void Peer::quit(const std::string& reason, bool fault) {
  if (ended() || farewell_.waiting()) return;
  keys_.promiseOwn(now_ + options_.inputDelay - 1);
  leave(reason, keys_.confirmed(), fault);
}

void Peer::end(std::string reason, Nanoseconds stop, bool fault) {
  if (ended()) return;
  farewell_.ended(stop);
  status_.connection = Connection::Ended;
  status_.reason = std::move(reason);
  status_.fault = fault;
  status_.waiting = false;
  if (!run_) return;
  keys_.dropAfter(stop);
  // An event that came with the end, for a time the run has passed, is
  // gone back for first: the run to the stop must deliver it.
  const std::optional<Nanoseconds> earliest = keys_.takeEarliestNew();
  if (earliest && *earliest <= run_->delivered()) run_->goBackBefore(*earliest);
  run_->runToStop(stop, keys_.merged().keyboardEvents());
  marks_.writeCheckpoints(stop + 1, run_->place());
  marks_.keepGameEnds(run_->takeAllMarks());
  marks_.writeCheckpoints(run_->machine().now() + 1, run_->place());
  marks_.write(run_->lastCheckpoint());
}

run::Script Peer::replay() const {
  run::Script script;
  if (!game_) return script;
  script.clock = game_->clock;
  script.seed = game_->seed;
  const Nanoseconds stop = farewell_.stop().value_or(keys_.confirmed());
  for (const run::KeyEvent& event : keys_.merged().keyboardEvents()) {
    if (event.at <= stop) script.keyEvents.push_back(event);
  }
  script.stop = stop;
  return script;
}

}  // namespace net

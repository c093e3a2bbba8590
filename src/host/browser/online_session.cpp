#include "host/browser/online_session.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "game/routine.h"
#include "host/headless/text_dump.h"
#include "host/key_table.h"
#include "run/milliseconds.h"
#include "run/script.h"

namespace host::browser {

namespace {

constexpr std::string_view leftReason = "a player left the game";

// In the page a save of the run is a copy ten times dearer than on the
// desktop: the page saves every third frame's worth of game.
constexpr Nanoseconds pageSaveEvery = 48 * platform::nanosecondsPerMillisecond;

// How often the settings screen looks when nothing comes: as often as the
// session says how far it has come.
constexpr Nanoseconds settingsLook = 50 * platform::nanosecondsPerMillisecond;

net::PeerOptions optionsFor(const OnlineTarget& target) {
  net::PeerOptions options;
  options.player = target.hello.role == wire::Role::Host ? net::Player::One : net::Player::Two;
  // The host's game starts at its time of day, with a state of the
  // generator drawn from the browser's random source.
  options.clock = page::localHundredths();
  options.seed = std::random_device{}() & 0xFF'FFFFU;
  options.saveEvery = pageSaveEvery;
  return options;
}

// The peer's line, for a link that went on this page's side: the relay's
// word that the link is away is then of this page's own connection, not of
// the friend's.
constexpr std::string_view ownLostLine = "this page lost its connection, trying again";
constexpr std::string_view ownLostEnd = "ended: this page lost its connection";

std::string lineFor(const net::PeerStatus& status, bool ownLost) {
  if (ownLost && status.connection == net::Connection::FriendLeft) return std::string(ownLostLine);
  const bool lostForGood =
      status.reason == "the friend did not come back" || status.reason == "the connection was lost";
  if (ownLost && status.connection == net::Connection::Ended && lostForGood)
    return std::string(ownLostEnd);
  return status.line();
}

std::string_view connectionName(net::Connection connection) {
  switch (connection) {
    case net::Connection::WaitingForFriend:
      return "waiting";
    case net::Connection::Connected:
      return "connected";
    case net::Connection::FriendLeft:
      return "left";
    case net::Connection::Ended:
      return "ended";
  }
  return "";
}

}  // namespace

OnlineSession::OnlineSession(const page::RunRequest& request)
    : OnlineSession(onlineTarget(request.relay, request.join)) {}

OnlineSession::OnlineSession(const OnlineTarget& target)
    : link_(target.url, target.hello),
      watch_(link_),
      peer_(optionsFor(target), watch_),
      host_(page::RunKind::Online, nullptr) {
  peer_.takeCheckpoints([](const std::string& line) { page::checkpoint(line); });
}

void OnlineSession::run() {
  page::runStarted(page::RunKind::Online);
  Nanoseconds nextFrame = page::now();
  while (!peer_.ended()) {
    lookAtPage();
    const Nanoseconds now = page::now();
    const std::uint64_t rollbacks = peer_.counts().rollbacks.rollbacks;
    link_.update();
    watch_.update(peer_, now);
    peer_.advanceTo(now);
    FrameTimes& times =
        peer_.counts().rollbacks.rollbacks != rollbacks ? rollbackFrames_ : plainFrames_;
    ++times.frames;
    times.total += page::now() - now;
    reportCounts(now);
    if (const platform::Machine* machine = peer_.machine()) host_.show(machine->screen());
    reportStatus(now);
    waitForNextLook(nextFrame);
  }
  if (const platform::Machine* machine = peer_.machine()) host_.show(machine->screen());
  reportStatus(page::now());
  nextCounts_ = 0;
  reportCounts(page::now());
  // The record at the end is the last checkpoint line's, which the page has.
  page::runEnded(stopped_ ? "stopped" : "ended", lineFor(peer_.status(), link_.ownConnectionLost()),
                 "");
}

void OnlineSession::waitForNextLook(Nanoseconds& nextFrame) {
  // In a game, one look a display frame; a frame that came late is not
  // made up for.
  const cycle::Cycle* cycle = peer_.cycle();
  const bool inGame = cycle != nullptr && game::inGame(cycle->next());
  nextFrame = std::max(nextFrame + (inGame ? frameInterval : settingsLook), page::now());
  const Nanoseconds wait = nextFrame - page::now();
  const int milliseconds = static_cast<int>((wait + platform::nanosecondsPerMillisecond - 1) /
                                            platform::nanosecondsPerMillisecond);
  if (inGame) {
    page::sleep(milliseconds);
  } else {
    // On the settings screen, or before the game: a look as often as the
    // session's words of progress go, sooner when the page has something
    // (a key of this side's player, a question, a wish to leave). Each
    // wake of the page costs it about a millisecond, sixty a second most
    // of a core's few points; the friend's keys wait for the next look.
    page::waitForPage(milliseconds);
  }
}

void OnlineSession::lookAtPage() {
  const int waiting = page::poll();
  if ((waiting & page::runWaiting) != 0 && !stopped_) {
    stopped_ = true;
    leave();
  }
  if ((waiting & page::leaveWaiting) != 0 && page::takeLeave()) leave();
  if ((waiting & page::questionWaiting) != 0) answerQuestion();
  if ((waiting & page::keysWaiting) != 0) takeKeys();
  if ((waiting & page::hidden) != 0) {
    peer_.pause();
  } else {
    peer_.resume();
  }
}

void OnlineSession::leave() {
  // Before the game has started there is no friend to tell: the link goes,
  // and the session ends at once.
  if (peer_.machine() == nullptr) link_.close(std::string(leftReason));
  peer_.quit(std::string(leftReason));
}

void OnlineSession::takeKeys() {
  while (const auto event = page::takeKey()) {
    switch (event->kind) {
      case page::PageKey::Kind::FocusLost:
        releaseHeld(event->time);
        // What the pads hold once the page has the keyboard again goes down anew.
        pads_.letGo();
        break;
      case page::PageKey::Kind::Pads:
        takePads(event->pads, event->time);
        break;
      case page::PageKey::Kind::Down:
      case page::PageKey::Kind::Up:
        if (const auto pressed = host::keyForCode(event->code))
          key(*pressed, event->kind == page::PageKey::Kind::Down, event->time);
        break;
    }
  }
}

void OnlineSession::key(platform::Key key, bool down, Nanoseconds at) {
  const auto held = std::find(held_.begin(), held_.end(), key);
  if (down && held == held_.end()) held_.push_back(key);
  if (!down && held != held_.end()) held_.erase(held);
  if (down) {
    peer_.keyDown(key, at);
  } else {
    peer_.keyUp(key, at);
  }
}

void OnlineSession::releaseHeld(Nanoseconds at) {
  for (const platform::Key key : held_) peer_.keyUp(key, at);
  held_.clear();
}

void OnlineSession::takePads(const std::vector<PadReading>& pads, Nanoseconds at) {
  const cycle::Cycle* cycle = peer_.cycle();
  const PadScreen screen =
      cycle != nullptr && game::inGame(cycle->next()) ? PadScreen::Game : PadScreen::Settings;
  for (const PadKeyEvent& event : pads_.read(pads, screen)) key(event.key, event.pressed, at);
}

void OnlineSession::reportStatus(Nanoseconds now) {
  const net::PeerStatus status = peer_.status();
  const bool ownLost = link_.ownConnectionLost();
  const std::string line = lineFor(status, ownLost);
  // The round trip alone changes at every ping: the page hears of that once
  // a second, and at once of anything else.
  net::PeerStatus steady = status;
  steady.roundTrip.reset();
  const std::string shown = line + '\n' + link_.sessionCode();
  const std::string shownSteady = lineFor(steady, ownLost) + '\n' + link_.sessionCode();
  if (shown == shown_ || (shownSteady == shownSteady_ && now < nextStatus_)) return;
  shown_ = shown;
  shownSteady_ = shownSteady;
  nextStatus_ = now + 1000 * platform::nanosecondsPerMillisecond;
  page::onlineStatus(line, link_.sessionCode(),
                     ownLost && status.connection == net::Connection::FriendLeft
                         ? "lost"
                         : connectionName(status.connection));
}

void OnlineSession::reportCounts(Nanoseconds now) {
  if (now < nextCounts_) return;
  nextCounts_ = now + 1000 * platform::nanosecondsPerMillisecond;
  const net::PeerCounts& counts = peer_.counts();
  const auto milliseconds = [](Nanoseconds time) {
    return static_cast<double>(time) / static_cast<double>(platform::nanosecondsPerMillisecond);
  };
  const nlohmann::ordered_json json = {
      {"rollbacks", counts.rollbacks.rollbacks},
      {"placesAgain", counts.rollbacks.placesAgain},
      {"virtualAgainMs", milliseconds(counts.rollbacks.virtualAgain)},
      {"bytesSent", counts.bytesSent},
      {"rollbackFrames", rollbackFrames_.frames},
      {"rollbackFrameMs", milliseconds(rollbackFrames_.total)},
      {"plainFrames", plainFrames_.frames},
      {"plainFrameMs", milliseconds(plainFrames_.total)},
  };
  page::onlineCounts(json.dump());
}

void OnlineSession::answerQuestion() {
  if (!page::takeQuestion()) return;
  page::Answer answer;
  answer.at = run::formatMilliseconds(peer_.now());
  answer.replay = run::formatScript(peer_.replay());
  if (const platform::Machine* machine = peer_.machine()) {
    host_.show(machine->screen());
    answer.text = host::headless::textDump(machine->screen());
  }
  answer.indices = host_.picture().indices();
  answer.height = host_.picture().height();
  page::answer(answer);
}

}  // namespace host::browser

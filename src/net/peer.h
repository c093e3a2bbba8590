#pragma once
// One side of an online two-player game. Both machines run the whole game;
// each sends its own player's key events to the other, and both feed the
// merged events of both players into the one emulated keyboard, so that
// both play the game that the replay of the merged events plays.
//
// A local key takes effect at the local virtual now plus the input delay,
// and goes to the other side at once. The other side's keys arrive late by
// the link's latency: the run goes back to before them and runs on again,
// headless, before the next frame (RollbackRun). The sides keep their
// virtual times together: the one ahead slows a little (TimeSync), and one
// that has run a whole window ahead of what it knows of the other waits,
// the screen standing still. At every virtual second and every game end,
// once every event up to that time is known, the sides compare hashes of
// the run; a difference ends the session on both.
//
// A link that closes pauses the game ("the friend left"); a new link within
// a minute continues it exactly, each side sending its event log again;
// past that the session ends. Either way the replay is kept. Either side's
// program may itself end and start again: a fresh side that the friend's
// start tells the game went on waits for the friend's logs (its own keys
// among them), runs headless from the game's start to the friend's present
// and plays on from there, its replay the whole session's. A fresh joiner
// hears that start from the host as it joins; a host that comes back hears
// it from the joiner who stayed.
//
// The host drives it: keyDown/keyUp as the player's keys come, advanceTo
// before every frame, machine() for the picture, status() for the title.
//
// The peer handles the messages and keeps the session's state; its parts
// each keep one thing: SessionKeys the keys both sides know, TimeSync the
// pings and the pace, MarkCheck the hashes and the checkpoint lines,
// RejoinLog where a side stands with the logs over a new link, Farewell
// the bye and the stop.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "net/farewell.h"
#include "net/link.h"
#include "net/mark_check.h"
#include "net/messages.h"
#include "net/rejoin_log.h"
#include "net/rollback_run.h"
#include "net/session_keys.h"
#include "net/time_sync.h"
#include "run/script.h"

namespace net {

// How far a side runs ahead of what it knows of the other before it waits.
inline constexpr Nanoseconds aheadWindow = 500 * platform::nanosecondsPerMillisecond;
// How long a friend who left may take to come back.
inline constexpr Nanoseconds rejoinTime = 60'000 * platform::nanosecondsPerMillisecond;
// How often a side says how far it has come, in real time, when it has no
// key to send.
inline constexpr Nanoseconds upToInterval = 50 * platform::nanosecondsPerMillisecond;
// The input delay a side uses unless told: none, so that a local key shows
// as soon as in a game on one machine.
inline constexpr Nanoseconds defaultInputDelay = 0;

struct PeerOptions {
  Player player = Player::One;  // player 1 hosts the game
  // The game the host starts (the joiner takes the host's).
  std::int64_t clock = platform::noonHundredths;
  std::uint32_t seed = 0;
  Nanoseconds inputDelay = defaultInputDelay;
  // How often the run is saved (virtual time), and how often this side says
  // how far it has come when it has no key to send (real time). Less often
  // costs a host whose copies and messages are dear (the page) less, for a
  // little more game run again when going back and a friend certain of this
  // side's keys a little later.
  Nanoseconds saveEvery = saveInterval;
  Nanoseconds upToEvery = upToInterval;
  // A host whose program started again, coming back to a game that went
  // on: it starts nothing, and takes the game from the joiner's start.
  bool comesBack = false;
};

enum class Connection { WaitingForFriend, Connected, FriendLeft, Ended };

struct PeerStatus {
  Connection connection = Connection::WaitingForFriend;
  std::optional<Nanoseconds> roundTrip;  // once measured
  bool waiting = false;                  // standing still, a window ahead of the friend
  bool paused = false;
  std::string reason;  // why the session ended
  bool fault = false;  // it ended on a fault, not by a player's wish nor the game's end
  // One line for a title: "waiting for the friend", "connected, 42 ms",
  // "the friend left", "ended: the game is over".
  std::string line() const;
};

// What a session has sent and gone through, for the figures.
struct PeerCounts {
  std::uint64_t bytesSent = 0;
  std::uint64_t messagesSent = 0;
  std::uint64_t hashesMatched = 0;
  RollbackCounts rollbacks;
};

class Peer {
 public:
  // A side of a session over `link`, which must outlive the peer (or be
  // replaced by rejoin). The host starts the game once the link is open.
  Peer(const PeerOptions& options, Link& link);

  // A key of this side's player went down or up at the real time `now`.
  // The joiner's Left and Right steer worm 2 as A and D while a game runs;
  // a key the player may not send is left out.
  void keyDown(platform::Key key, Nanoseconds now);
  void keyUp(platform::Key key, Nanoseconds now);
  // Takes what has arrived and runs the game on to the real time `now`.
  void advanceTo(Nanoseconds now);
  // A new link to the friend after the old one closed.
  void rejoin(Link& link, Nanoseconds now);
  // This side stands still, and asks the other to; and goes on.
  void pause();
  void resume();
  // This side ends the session; the friend is told why, and whether it is
  // a fault (the link went for good) rather than the player's wish.
  void quit(const std::string& reason, bool fault = false);

  const platform::Machine* machine() const;
  const cycle::Cycle* cycle() const;
  PeerStatus status() const { return status_; }
  bool ended() const { return status_.connection == Connection::Ended; }
  // The session's replay: the merged events up to what both sides know,
  // stopping there (where the session ended, once it has).
  run::Script replay() const;
  // A checkpoint line (without newline) at every game end once it is
  // certain, and the last one at the end, each handed to `take` at once.
  void takeCheckpoints(std::function<void(const std::string& line)> take) {
    marks_.takeCheckpoints(std::move(take));
  }
  // The same lines written to `out`, each flushed; `out` must outlive the
  // peer. (Written here, so that a host that never writes to a stream, as
  // the page, has no stream code.)
  void writeCheckpoints(std::ostream& out) {
    takeCheckpoints([&out](const std::string& line) { out << line << '\n' << std::flush; });
  }
  // `observer` sees every step of the run, those run again after going
  // back included; it must outlive the peer.
  void watchSteps(run::StepObserver& observer);
  const PeerCounts& counts() const;
  Player player() const { return options_.player; }
  // The virtual now this side has reached.
  Nanoseconds now() const { return now_; }
  // The earliest real time at which this side's virtual time will have
  // passed `at`, at its present pace: a run standing at `at` (a tick's
  // pause) goes on from there at advanceTo of that time and not before.
  // Nothing while virtual time stands still (the game not running, paused,
  // or waiting a window ahead of the friend).
  std::optional<Nanoseconds> realTimePast(Nanoseconds at) const;
  // A fresh side whose game went on without it: until the friend's logs
  // have come it does not play.
  bool catchingUp() const { return rejoin_.awaitingPast(); }
  // This side's own keys up to here were played before it came back (0
  // when it has been in the game from its start).
  Nanoseconds ownPast() const { return rejoin_.ownPast(); }

 private:
  struct Held {
    platform::Key pressed;  // the key of the host
    platform::Key sent;     // the key it went to the game as
  };

  void local(platform::Key key, bool down, Nanoseconds now);
  void send(const Message& message);
  void receiveAll();
  void handle(const Message& message);
  void handle(const Start& start);
  void handle(const Keys& keys);
  void handle(const Ping& ping);
  void handle(const Pong& pong);
  void handle(const Hash& hash);
  void handle(const Bye& bye);
  void handle(const Pause&);
  void handle(const Resume&);
  void handle(const Log& log);
  void goOnFromPast();
  void releaseKeysHeldBefore();
  // The stamp of a key of this side's at its virtual time `at`.
  Nanoseconds stampAt(Nanoseconds at) const;
  void start(std::int64_t clock, std::uint32_t seed);
  void moveTimeline(Nanoseconds now);
  void catchUp();
  void settleMarks();
  void compareHashes();
  void sendUpTo(Nanoseconds now, bool always);
  void sendLog();
  // What a friend on a new link needs to go on: the game (from the host),
  // the friend's own keys, the hashes not yet compared, this side's log.
  void sendGameAndLogs();
  void sendPing(Nanoseconds now);
  void watchLink(Nanoseconds now);
  void endIfGameOver();
  void failed(const std::string& what);
  // This side's virtual time at the real time `real`.
  Nanoseconds virtualAt(Nanoseconds real) const;
  bool running() const;
  // This side ends the session, the replay stopping at `stop` (Farewell).
  void leave(const std::string& reason, Nanoseconds stop, bool fault);
  void awaitBye(Nanoseconds now);
  // The session is over, the replay stopping at `stop`.
  void end(std::string reason, Nanoseconds stop, bool fault);

  PeerOptions options_;
  Link* link_;
  PeerStatus status_;
  std::optional<RollbackRun> run_;
  std::optional<Start> game_;
  SessionKeys keys_;
  TimeSync sync_;
  MarkCheck marks_;
  RejoinLog rejoin_;
  Farewell farewell_;
  std::vector<Held> held_;
  run::StepObserver* stepWatch_ = nullptr;

  Nanoseconds now_ = 0;  // this side's virtual now
  std::optional<Nanoseconds> lastReal_;
  Nanoseconds lastUpToSent_ = -1;
  Nanoseconds lastUpToReal_ = 0;
  Nanoseconds leftAt_ = 0;  // when the friend left
  bool friendPaused_ = false;
  bool ownPaused_ = false;
  Nanoseconds real_ = 0;       // the real time of the latest call
  Nanoseconds arrivedAt_ = 0;  // the real time the message handled arrived
  mutable PeerCounts counts_;
};

}  // namespace net

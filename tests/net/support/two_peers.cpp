/*
 * Plays one script's two players against each other in a single thread, with real time as a
 * counter stepped a millisecond at a time instead of a clock. Each pass brings the link to the
 * present, feeds both sides their keys and then advances both peers, until both have ended or the
 * time limit is reached. Outages swap in a fresh link pair, and a restart also replaces a whole
 * side. A separate run of the finished replay through the simulator gives the checkpoints to
 * compare with.
 */
#include "support/two_peers.h"

#include <memory>
#include <sstream>

#include "net/scripted_player.h"
#include "run/checkpoints.h"
#include "run/script_run.h"

namespace net::testing {

namespace {

constexpr Nanoseconds step = platform::nanosecondsPerMillisecond;
// A session that has not ended this long after the script's stop has hung.
constexpr Nanoseconds overtime = 120'000 * platform::nanosecondsPerMillisecond;

// A link that rewrites the hashes sent over it.
class TamperingLink final : public Link {
 public:
  explicit TamperingLink(Link& link) : link_(&link) {}
  void relink(Link& link) { link_ = &link; }
  void send(std::string message) override {
    Message decoded = decode(message);
    if (auto* hash = std::get_if<Hash>(&decoded)) {
      // Flipping the lowest bit gives a hash that always differs from the one sent: 6 becomes 7.
      // Other messages go on as they came, without being encoded again.
      hash->hash ^= 1;
      message = encode(decoded);
    }
    link_->send(std::move(message));
  }
  std::vector<std::string> receive() override { return link_->receive(); }
  LinkState state() const override { return link_->state(); }
  std::string closedReason() const override { return link_->closedReason(); }

 private:
  Link* link_;
};

// One side: its peer, its player's events still to come, what it wrote.
struct Side {
  Side(Player player, const run::Script& keys, const SessionSetup& setup, Link& link,
       bool comesBack = false)
      : peer(PeerOptions{player, keys.clock.value_or(platform::noonHundredths),
                         keys.seed.value_or(0), setup.inputDelay, setup.saveEvery, setup.upToEvery,
                         comesBack},
             link),
        player(player, keys) {
    peer.writeCheckpoints(checkpoints);
  }

  void feed(Nanoseconds real) { player.feed(peer, real); }

  SideResult result() const {
    return {run::formatScript(peer.replay()), checkpoints.str(), peer.status(), peer.counts()};
  }

  // Declared before the peer, which is given this stream to write to: members are destroyed in
  // reverse order, so the stream outlives the peer.
  std::ostringstream checkpoints;
  Peer peer;
  ScriptedPlayer player;
};

}  // namespace

SessionResult playSession(const run::Script& keys, const SessionSetup& setup) {
  // Pairs that went down stay here until the session is over, and each has its own allocation, so
  // references to a pair's ends hold while the vector grows.
  std::vector<std::unique_ptr<MemoryLinkPair>> links;
  links.push_back(std::make_unique<MemoryLinkPair>(setup.link));
  TamperingLink tampering(links.back()->second());
  Link& joinerLink =
      setup.tamperJoinerHashes ? static_cast<Link&>(tampering) : links.back()->second();
  auto host = std::make_unique<Side>(Player::One, keys, setup, links.back()->first());
  auto joiner = std::make_unique<Side>(Player::Two, keys, setup, joinerLink);
  const Nanoseconds stop = run::stopTime(keys);

  Nanoseconds real = 0;
  std::size_t outage = 0;
  // Negative while the link is up; otherwise the real time of its return. An outage at 3600 ms
  // lasting 4000 ms sets it to 7600 ms.
  Nanoseconds backAt = -1;
  for (; !(host->peer.ended() && joiner->peer.ended()) && real < stop + overtime; real += step) {
    if (outage < setup.outages.size() && real >= setup.outages[outage].at && backAt < 0) {
      links.back()->disconnect("the link went down");
      backAt = real + setup.outages[outage].lasting;
    }
    if (backAt >= 0 && real >= backAt) {
      LinkConditions conditions = setup.link;
      // The increment also moves on to the next outage, so the one just over is at outage - 1
      // below.
      conditions.seed += ++outage;
      links.push_back(std::make_unique<MemoryLinkPair>(conditions, real));
      tampering.relink(links.back()->second());
      Link& newJoinerLink =
          setup.tamperJoinerHashes ? static_cast<Link&>(tampering) : links.back()->second();
      const Restart restart = setup.outages[outage - 1].restart;
      if (restart == Restart::Host) {
        // The host's program comes back with nothing but the session.
        host = std::make_unique<Side>(Player::One, keys, setup, links.back()->first(), true);
      } else {
        host->peer.rejoin(links.back()->first(), real);
      }
      if (restart == Restart::Joiner) {
        joiner = std::make_unique<Side>(Player::Two, keys, setup, newJoinerLink);
      } else {
        joiner->peer.rejoin(newJoinerLink, real);
      }
      backAt = -1;
    }
    links.back()->advanceTo(real);
    host->feed(real);
    joiner->feed(real);
    host->peer.advanceTo(real);
    joiner->peer.advanceTo(real);
    // The stop is measured in the host's own game time, which may lag behind real time. Only the
    // host quits; the joiner has to end through the link.
    if (host->peer.now() >= stop && !host->peer.ended()) host->peer.quit("the host stopped");
  }
  return {host->result(), joiner->result(), real};
}

std::string simulatorCheckpoints(const std::string& replay) {
  run::ScriptRun run(run::parseScript(replay, "replay"));
  std::ostringstream lines;
  run::CheckpointWriter writer(lines);
  // The writer must be observing before the run starts, and is finished only after it, when the
  // outcome is known.
  run.addObserver(writer);
  const run::RunResult result = run.run();
  writer.finish(run.record(), run.machine(), result.outcome == run::Outcome::ProgramEnded);
  return lines.str();
}

}  // namespace net::testing

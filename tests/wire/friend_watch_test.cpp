// The session over a meeting point's link: the friend's going away and
// coming back pause the game and then go on with it exactly, what was sent
// meanwhile being lost; a link closed for good ends the session.

#include "wire/friend_watch.h"

#include <gtest/gtest.h>

#include "net/memory_link.h"
#include "run/script.h"
#include "test_time.h"
#include "wire/handshake.h"

namespace wire {
namespace {

using net::Nanoseconds;

// One end of a memory link as a relay passes it on: while the friend is
// away, what is sent is dropped, and the relay's own words come in between.
class RelayedEnd : public net::Link {
 public:
  explicit RelayedEnd(net::Link& end) : end_(end) {}
  void send(std::string message) override {
    if (!cut_) end_.send(std::move(message));
  }
  std::vector<std::string> receive() override {
    std::vector<std::string> arrived = end_.receive();
    if (cut_) arrived.clear();
    arrived.insert(arrived.end(), said_.begin(), said_.end());
    said_.clear();
    return arrived;
  }
  net::LinkState state() const override { return end_.state(); }
  std::string closedReason() const override { return end_.closedReason(); }
  void say(const std::string& message, bool cut) {
    said_.push_back(message);
    cut_ = cut;
  }

 private:
  net::Link& end_;
  std::vector<std::string> said_;
  bool cut_ = false;
};

struct Side {
  Side(net::Link& end, net::Player player)
      : relayed(end), watch(relayed), peer(net::PeerOptions{player}, watch) {}
  void advanceTo(Nanoseconds real) {
    watch.update(peer, real);
    peer.advanceTo(real);
  }
  RelayedEnd relayed;
  FriendWatch watch;
  net::Peer peer;
};

TEST(FriendWatch, AFriendAwayPausesTheGameAndBackItGoesOnExactly) {
  net::MemoryLinkPair links({40 * ms, 0, 7});
  Side host(links.first(), net::Player::One);
  Side joiner(links.second(), net::Player::Two);
  bool pausedWhileAway = false;
  for (Nanoseconds real = 0; !(host.peer.ended() && joiner.peer.ended()); real += ms) {
    ASSERT_LT(real, 20000 * ms);
    links.advanceTo(real);
    if (real == 1000 * ms) host.peer.keyDown(platform::keys::enter, real);
    if (real == 1100 * ms) host.peer.keyUp(platform::keys::enter, real);
    if (real == 2000 * ms) {
      host.relayed.say(awayMessage(), true);
      joiner.relayed.say(awayMessage(), true);
    }
    // The joiner's key, sent while the relay drops what it sends.
    if (real == 2200 * ms) joiner.peer.keyDown(platform::keys::a, real);
    if (real == 2300 * ms) joiner.peer.keyUp(platform::keys::a, real);
    if (real == 2500 * ms) {
      pausedWhileAway = host.peer.status().connection == net::Connection::FriendLeft;
      host.relayed.say(backMessage(), false);
      joiner.relayed.say(backMessage(), false);
    }
    if (real == 6000 * ms) host.peer.quit("the host left");
    host.advanceTo(real);
    joiner.advanceTo(real);
  }
  EXPECT_TRUE(pausedWhileAway);
  EXPECT_EQ(host.peer.status().reason, "the host left");
  EXPECT_EQ(joiner.peer.status().reason, "the host left");
  const std::string replay = run::formatScript(host.peer.replay());
  EXPECT_EQ(run::formatScript(joiner.peer.replay()), replay);
  EXPECT_NE(replay.find(" a"), std::string::npos) << replay;
}

TEST(FriendWatch, AFriendGoneAndBackBetweenTwoLooksIsSeenGoingAndTheGameGoesOn) {
  net::MemoryLinkPair links({40 * ms, 0, 7});
  Side host(links.first(), net::Player::One);
  Side joiner(links.second(), net::Player::Two);
  bool leftSeen = false;
  for (Nanoseconds real = 0; !(host.peer.ended() && joiner.peer.ended()); real += ms) {
    ASSERT_LT(real, 20000 * ms);
    links.advanceTo(real);
    if (real == 1000 * ms) host.peer.keyDown(platform::keys::enter, real);
    if (real == 1100 * ms) host.peer.keyUp(platform::keys::enter, real);
    // Both words of the relay come before the session next looks.
    if (real == 2000 * ms) {
      for (Side* side : {&host, &joiner}) {
        side->relayed.say(awayMessage(), true);
        side->relayed.say(backMessage(), false);
      }
    }
    if (real == 6000 * ms) host.peer.quit("the host left");
    host.advanceTo(real);
    joiner.advanceTo(real);
    leftSeen = leftSeen || host.peer.status().connection == net::Connection::FriendLeft;
  }
  EXPECT_TRUE(leftSeen);
  EXPECT_EQ(host.peer.status().reason, "the host left");
  EXPECT_EQ(joiner.peer.status().reason, "the host left");
  EXPECT_EQ(run::formatScript(joiner.peer.replay()), run::formatScript(host.peer.replay()));
}

TEST(FriendWatch, ALinkClosedForGoodEndsTheSessionWithItsReason) {
  net::MemoryLinkPair links({40 * ms, 0, 7});
  Side host(links.first(), net::Player::One);
  Side joiner(links.second(), net::Player::Two);
  for (Nanoseconds real = 0; real < 1000 * ms; real += ms) {
    links.advanceTo(real);
    host.advanceTo(real);
    joiner.advanceTo(real);
  }
  links.disconnect("the friend left");
  host.advanceTo(1001 * ms);
  EXPECT_TRUE(host.peer.ended());
  EXPECT_EQ(host.peer.status().line(), "ended: the friend left");
}

}  // namespace
}  // namespace wire

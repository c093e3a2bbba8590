// A game that listens itself and the game that joins it, over loopback.

#include <gtest/gtest.h>

#include <memory>

#include "wire/client_link.h"
#include "wire/code.h"
#include "wire/cutting_proxy.h"
#include "wire/link_wait.h"
#include "wire/listening_link.h"

namespace wire {
namespace {

using namespace wire::test;
using net::LinkState;

// The code may come dashed, as sessionCode() gives it, or already canonical, since it is put in
// canonical form here. The result is dereferenced unchecked, so pass only a code that
// canonicalCode accepts. The empty token goes with a first join.
std::unique_ptr<ClientLink> joinerOf(const ListeningLink& host, const std::string& code) {
  return std::make_unique<ClientLink>("127.0.0.1", std::to_string(host.port()),
                                      Hello{Role::Join, *canonicalCode(code), ""});
}

TEST(DirectLink, PairsTheJoinerWhoGivesTheCode) {
  // Port 0 lets the system pick a free port, so tests do not collide; port() then tells the joiner
  // where to connect.
  ListeningLink host("127.0.0.1", 0);
  EXPECT_NE(host.port(), 0);
  EXPECT_EQ(host.state(), LinkState::Connecting);
  const auto joiner = joinerOf(host, host.sessionCode());
  ASSERT_TRUE(reaches(*joiner, LinkState::Open)) << joiner->closedReason();
  ASSERT_TRUE(reaches(host, LinkState::Open));
  EXPECT_EQ(joiner->player(), 2);
  EXPECT_EQ(joiner->token().size(), 32U);
  EXPECT_TRUE(joiner->closedReason().empty());
}

TEST(DirectLink, CarriesMessagesBothWaysInOrderBigAndSmall) {
  ListeningLink host("127.0.0.1", 0);
  const auto joiner = joinerOf(host, host.sessionCode());
  // Sent before the friend is there: they wait for the link to open.
  constexpr int count = 200;
  for (int i = 0; i < count; ++i) {
    // Messages 0, 50, 100 and 150 carry 61440 bytes of filler and the others i bytes, so big ones
    // travel between small ones. The host numbers upwards from 0 and the joiner downwards from
    // 200, which keeps the two streams apart.
    const std::size_t filler = i % 50 == 0 ? 60 * 1024 : static_cast<std::size_t>(i);
    host.send(gameMessage(i, filler));
    joiner->send(gameMessage(count - i, filler));
  }
  const std::vector<std::string> atJoiner = receiveSome(*joiner, count);
  const std::vector<std::string> atHost = receiveSome(host, count);
  // A list cut short by the deadline must stop the test here, because the loop below indexes up to
  // count.
  ASSERT_EQ(atJoiner.size(), static_cast<std::size_t>(count)) << joiner->closedReason();
  ASSERT_EQ(atHost.size(), static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::size_t filler = i % 50 == 0 ? 60 * 1024 : static_cast<std::size_t>(i);
    EXPECT_EQ(atJoiner[static_cast<std::size_t>(i)], gameMessage(i, filler));
    EXPECT_EQ(atHost[static_cast<std::size_t>(i)], gameMessage(count - i, filler));
  }
}

TEST(DirectLink, RefusesAWrongCodeAndStillWaitsForTheRightOne) {
  ListeningLink host("127.0.0.1", 0);
  std::string wrong = *canonicalCode(host.sessionCode());
  // Changing one character keeps the length, so the code is wrong without being too short. A
  // leading '0' becomes '1' and anything else becomes '0', so it always differs from the real
  // code.
  wrong[0] = wrong[0] == '0' ? '1' : '0';
  const auto stranger = joinerOf(host, wrong);
  ASSERT_TRUE(reaches(*stranger, LinkState::Closed));
  EXPECT_EQ(stranger->closedReason(), "no game with that code");
  // One refused stranger must not use up the seat or close the host's link.
  EXPECT_EQ(host.state(), LinkState::Connecting);
  const auto joiner = joinerOf(host, host.sessionCode());
  EXPECT_TRUE(reaches(*joiner, LinkState::Open)) << joiner->closedReason();
}

TEST(DirectLink, RefusesAJoinerWhoKeysAsTheHost) {
  ListeningLink host("127.0.0.1", 0);
  const auto joiner = joinerOf(host, host.sessionCode());
  ASSERT_TRUE(reaches(*joiner, LinkState::Open));
  // The joiner holds seat 2, so keys marked as player 1 are not its own to send.
  joiner->send(R"({"v":1,"t":"keys","player":1})");
  ASSERT_TRUE(reaches(*joiner, LinkState::Closed));
  EXPECT_EQ(joiner->closedReason(), "keys were sent as the other player");
  // The host's link hears the same away message as for a dropped connection. Comparing the whole
  // list also shows that the false keys were not passed on ahead of it.
  EXPECT_EQ(receiveSome(host, 1), std::vector<std::string>{awayMessage()});
}

TEST(DirectLink, SaysWhyItCouldNotConnect) {
  std::uint16_t closedPort = 0;
  {
    // The inner scope destroys the listener and frees its port, so nothing should be listening
    // there when the client connects.
    const ListeningLink gone("127.0.0.1", 0);
    closedPort = gone.port();
  }
  ClientLink refused("127.0.0.1", std::to_string(closedPort), Hello{Role::Join, "ABCDEFGHJK", ""});
  ASSERT_TRUE(reaches(refused, LinkState::Closed));
  EXPECT_EQ(refused.closedReason(), "connection refused");
}

TEST(DirectLink, TellsEachWhenTheOtherLeaves) {
  auto host = std::make_unique<ListeningLink>("127.0.0.1", 0);
  auto joiner = joinerOf(*host, host->sessionCode());
  ASSERT_TRUE(reaches(*joiner, LinkState::Open));
  // Destroying the link is how a side leaves; the other side learns of it as a closed state with a
  // reason.
  host.reset();
  ASSERT_TRUE(reaches(*joiner, LinkState::Closed));
  EXPECT_EQ(joiner->closedReason(), "the friend left");

  host = std::make_unique<ListeningLink>("127.0.0.1", 0);
  joiner = joinerOf(*host, host->sessionCode());
  ASSERT_TRUE(reaches(*host, LinkState::Open));
  joiner.reset();
  // At once, not after the rejoin time: the joiner closed its connection.
  ASSERT_TRUE(reaches(*host, LinkState::Closed));
  EXPECT_EQ(host->closedReason(), "the friend left");
}

TEST(DirectLink, AJoinerWhoseConnectionDropsComesBackToItsSeat) {
  ListeningLink host("127.0.0.1", 0);
  // The joiner connects to the proxy's port instead of the host's, so a cut breaks the connection
  // while both link objects live on.
  CuttingProxy network(host.port());
  ClientLink joiner("127.0.0.1", std::to_string(network.port()),
                    Hello{Role::Join, *canonicalCode(host.sessionCode()), ""});
  ASSERT_TRUE(reaches(joiner, LinkState::Open));
  // cut() still lets new connections through, which the joiner needs to return; after shut() it
  // could not.
  network.cut();
  // Both sides hear of the gap and of its end, and the link carries on.
  EXPECT_EQ(receiveSome(joiner, 2), (std::vector<std::string>{awayMessage(), backMessage()}));
  EXPECT_EQ(receiveSome(host, 2), (std::vector<std::string>{awayMessage(), backMessage()}));
  ASSERT_TRUE(reaches(joiner, LinkState::Open));
  EXPECT_EQ(joiner.player(), 2);
  // Both ends have read the back message by now, so neither message is sent into the gap.
  joiner.send(gameMessage(1));
  host.send(gameMessage(2));
  EXPECT_EQ(receiveSome(host, 1), std::vector<std::string>{gameMessage(1)});
  EXPECT_EQ(receiveSome(joiner, 1), std::vector<std::string>{gameMessage(2)});
}

TEST(DirectLink, AHostWhoseProgramStartedAgainListensWithTheCodeAndTheJoinerComesBack) {
  auto host = std::make_unique<ListeningLink>("127.0.0.1", 0);
  // The port and code are read while the first host still exists. The second must take the same
  // port, because the proxy keeps passing connections to the one it was built with.
  const std::uint16_t port = host->port();
  const std::string code = *canonicalCode(host->sessionCode());
  CuttingProxy network(port);
  ClientLink joiner("127.0.0.1", std::to_string(network.port()), Hello{Role::Join, code, ""});
  ASSERT_TRUE(reaches(joiner, LinkState::Open));
  // The host's program goes, its game with it, before the joiner tries again.
  network.cut();
  host.reset();
  host = std::make_unique<ListeningLink>("127.0.0.1", port, Limits{}, code);
  // The link is given the canonical code but reports the shown form, hence the conversion before
  // comparing.
  EXPECT_EQ(host->sessionCode(), shownCode(code));
  ASSERT_TRUE(reaches(*host, LinkState::Open));
  // The new program hears that the friend is away until its link, trying
  // again with the token the old program gave, comes back.
  EXPECT_EQ(receiveSome(*host, 2), (std::vector<std::string>{awayMessage(), backMessage()}));
  EXPECT_EQ(receiveSome(joiner, 2), (std::vector<std::string>{awayMessage(), backMessage()}));
  joiner.send(gameMessage(1));
  host->send(gameMessage(2));
  EXPECT_EQ(receiveSome(*host, 1), std::vector<std::string>{gameMessage(1)});
  EXPECT_EQ(receiveSome(joiner, 1), std::vector<std::string>{gameMessage(2)});
  // The seat is taken again.
  const auto another = joinerOf(*host, shownCode(code));
  ASSERT_TRUE(reaches(*another, LinkState::Closed));
  EXPECT_EQ(another->closedReason(), "that game has two players already");
}

TEST(DirectLink, RefusesAListenAddressItCannotHave) {
  // This address is from a range reserved for documentation, so no machine should own it. The
  // failure comes from the constructor, so no link is left in a closed state to ask for a reason.
  EXPECT_THROW(ListeningLink("203.0.113.7", 0), std::runtime_error);  // not this machine's
  EXPECT_THROW(ListeningLink("no address", 0), std::runtime_error);
}

}  // namespace
}  // namespace wire

// The relay on loopback: pairing by code, the players' seats and what each
// may send, the limits, the clocks, coming back, many games at once.

#include <gtest/gtest.h>

#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "relay/relay_thread.h"
#include "wire/client_link.h"
#include "wire/code.h"
#include "wire/cutting_proxy.h"
#include "wire/handshake.h"
#include "wire/link_wait.h"

namespace relay {
namespace {

using namespace wire::test;
using net::LinkState;
using wire::ClientLink;
using wire::Hello;
using wire::Role;

// A relay on 127.0.0.1, any free port.
class RelayOnThread {
 public:
  // The settings go through onLoopback before the relay is built, so a test hands in only the
  // limits it cares about and cannot forget the address or the raised limits.
  explicit RelayOnThread(Settings settings = {}) : relay_(onLoopback(std::move(settings))) {}
  std::string port() const { return std::to_string(relay_.port()); }
  std::size_t sessions() { return relay_.sessions(); }
  Counters counters() { return relay_.counters(); }

 private:
  // The tests come from one address, many games at once: the gate's
  // limits per address are only those a test sets.
  static Settings onLoopback(Settings settings) {
    // Port 0 lets the system choose a free port, so relays running at the same time do not
    // collide. Tests must therefore ask port() for the real number.
    settings.address = "127.0.0.1";
    settings.port = 0;
    // A limit counts as set by the test when it differs from its default. A test that sets a limit
    // to exactly its default value is treated as if it had left it alone.
    const GateLimits defaults;
    // The rate alone decides for both fields. A test that wants its own helloBurst must change
    // hellosPerSecond too, or the burst is overwritten with 1e6; the guessing case below sets
    // 0.001 and 6 together.
    if (settings.gate.hellosPerSecond == defaults.hellosPerSecond) {
      settings.gate.hellosPerSecond = 1e6;
      settings.gate.helloBurst = 1e6;
    }
    // One address may then hold as many connections as the default allows for the whole relay.
    // That is why a test that lowers gate.connections to 4 hears that the relay is full and not
    // that its address has too many.
    if (settings.gate.connectionsPerAddress == defaults.connectionsPerAddress)
      settings.gate.connectionsPerAddress = defaults.connections;
    return settings;
  }
  RelayThread relay_;
};

// The link may still be connecting or be refused later, so callers wait with reaches or codeOf
// before they rely on it. Holding it by pointer lets a Pair be moved and lets a test end one link
// with reset().
std::unique_ptr<ClientLink> linkTo(const std::string& port, Hello hello) {
  return std::make_unique<ClientLink>("127.0.0.1", port, std::move(hello));
}

// A host whose code has come, and the joiner paired with it.
struct Pair {
  std::unique_ptr<ClientLink> host;
  std::unique_ptr<ClientLink> joiner;
};

// Waits for the relay to give the host its code, then returns the canonical form that a Hello
// carries. Some tests ignore the result and call this just for the wait, to be sure the relay has
// opened the game before the next step.
std::string codeOf(ClientLink& host) {
  EXPECT_TRUE(pollUntil([&] { return !host.sessionCode().empty(); })) << host.closedReason();
  return *wire::canonicalCode(host.sessionCode());
}

Pair pairAt(const std::string& port) {
  Pair pair;
  // The host has to come first, because the joiner's hello needs the code that the relay gives the
  // host.
  pair.host = linkTo(port, Hello{Role::Host, "", ""});
  pair.joiner = linkTo(port, Hello{Role::Join, codeOf(*pair.host), ""});
  // These are EXPECT and not ASSERT because a fatal assertion can only stand in a function that
  // returns void. A failure is reported and the calling test goes on.
  EXPECT_TRUE(reaches(*pair.joiner, LinkState::Open)) << pair.joiner->closedReason();
  EXPECT_TRUE(reaches(*pair.host, LinkState::Open)) << pair.host->closedReason();
  return pair;
}

// Starts from the default settings and lets the caller change single limits, so each test names
// only the clock or rate it is about.
Settings withLimits(const std::function<void(wire::Limits&)>& change) {
  Settings settings;
  change(settings.limits);
  return settings;
}

TEST(Relay, PairsAHostAndAJoinerByTheCodeAndPassesTheirMessages) {
  RelayOnThread relay;
  Pair pair = pairAt(relay.port());
  EXPECT_EQ(pair.host->player(), 1);
  EXPECT_EQ(pair.joiner->player(), 2);
  // Each seat has its own token, which is what a Rejoin shows to claim that seat and not the
  // friend's.
  EXPECT_NE(pair.host->token(), pair.joiner->token());
  // The host's messages grow from size 0 to 99 * 500 = 49500, so small and large ones must keep
  // their order. The joiner's numbers are negative, so from 1 on a message returned to its own
  // sender would not match.
  for (int i = 0; i < 100; ++i) {
    pair.host->send(gameMessage(i, static_cast<std::size_t>(i) * 500));
    pair.joiner->send(gameMessage(-i));
  }
  const auto atJoiner = receiveSome(*pair.joiner, 100);
  const auto atHost = receiveSome(*pair.host, 100);
  ASSERT_EQ(atJoiner.size(), 100U);
  ASSERT_EQ(atHost.size(), 100U);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(atJoiner[static_cast<std::size_t>(i)],
              gameMessage(i, static_cast<std::size_t>(i) * 500));
    EXPECT_EQ(atHost[static_cast<std::size_t>(i)], gameMessage(-i));
  }
  EXPECT_EQ(relay.sessions(), 1U);
}

TEST(Relay, RefusesAWrongCodeAThirdPlayerAndAHelloOfAnotherKind) {
  RelayOnThread relay;
  Pair pair = pairAt(relay.port());
  std::string wrong = codeOf(*pair.host);
  // Changes the last of the ten characters to one it is not: a code ending in 7 then ends in Z,
  // and one ending in Z ends in Y. The result differs from the real code whatever that was.
  wrong[9] = wrong[9] == 'Z' ? 'Y' : 'Z';
  // An empty code in a Host hello opens a new game, while a code asks for the host's seat in an
  // existing one. The last two cases use the second form, so they are refused either for an
  // unknown game or because the host is still there.
  const struct {
    Hello hello;
    const char* reason;
  } cases[] = {
      {Hello{Role::Join, wrong, ""}, "no game with that code"},
      {Hello{Role::Join, codeOf(*pair.host), ""}, "that game has two players already"},
      {Hello{Role::Rejoin, codeOf(*pair.host), "00000000000000000000000000000000"},
       "that seat is someone else's"},
      {Hello{Role::Host, wrong, ""}, "no game with that code"},
      {Hello{Role::Host, codeOf(*pair.host), ""}, "that game has its host"},
  };
  for (const auto& c : cases) {
    const auto refused = linkTo(relay.port(), c.hello);
    ASSERT_TRUE(reaches(*refused, LinkState::Closed)) << c.reason;
    EXPECT_EQ(refused->closedReason(), c.reason);
  }
  // The players keep their game.
  pair.host->send(gameMessage(1));
  EXPECT_EQ(receiveSome(*pair.joiner, 1), std::vector<std::string>{gameMessage(1)});
}

TEST(Relay, ClosesAPlayerWhoSendsWhatItMayNot) {
  // The host is player 1 and the joiner player 2, so both keys cases name the number of the other
  // seat. The remaining cases cover a message that only one side may send and texts that are not
  // valid from a player at all.
  const struct {
    bool fromHost;
    const char* message;
    const char* reason;
  } cases[] = {
      {false, R"({"v":1,"t":"keys","player":1,"keys":[]})", "keys were sent as the other player"},
      {true, R"({"v":1,"t":"keys","player":2,"keys":[]})", "keys were sent as the other player"},
      {false, R"({"v":1,"t":"start","player":2})", "only the host starts a game"},
      {false, R"({"v":1,"t":"back"})", "a message was malformed"},
      {true, "keys", "a message was malformed"},
  };
  RelayOnThread relay;
  for (const auto& c : cases) {
    // Each case needs a new pair because the last one closed its sender for good. The relay is
    // shared, so it also has to go on serving after every refusal.
    Pair pair = pairAt(relay.port());
    ClientLink& sender = c.fromHost ? *pair.host : *pair.joiner;
    ClientLink& other = c.fromHost ? *pair.joiner : *pair.host;
    sender.send(c.message);
    ASSERT_TRUE(reaches(sender, LinkState::Closed)) << c.message;
    EXPECT_EQ(sender.closedReason(), c.reason);
    // The friend never sees the message, only that the player went.
    EXPECT_EQ(receiveSome(other, 1), std::vector<std::string>{wire::awayMessage()}) << c.message;
  }
}

TEST(Relay, DropsAMessageBeyondTheSizeLimitWithItsSendersConnection) {
  RelayOnThread relay;
  Pair pair = pairAt(relay.port());
  pair.joiner->send(gameMessage(1, wire::messageLimit));
  // The joiner's connection goes; its link comes back to the seat.
  EXPECT_EQ(receiveSome(*pair.host, 2),
            (std::vector<std::string>{wire::awayMessage(), wire::backMessage()}));
  // The same link object sends again, without a new hello from the test. Unlike the refusals
  // above, which leave a link Closed with a reason, an oversized message costs only the
  // connection, and the link finds its way back to its seat by itself.
  pair.joiner->send(gameMessage(2));
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{gameMessage(2)});
}

TEST(Relay, DropsAPlayerWhoReadsNothingOnceItsBacklogIsFull) {
  // The rate limits are raised out of the way. Otherwise the host's burst of large messages could
  // get the host closed for sending too fast before the joiner's backlog was full.
  RelayOnThread relay(withLimits([](wire::Limits& limits) {
    limits.messagesPerSecond = 1e6;
    limits.messageBurst = 1e6;
  }));
  const auto host = linkTo(relay.port(), Hello{Role::Host, "", ""});
  // A joiner that says hello, reads its pairing and then nothing more.
  boost::asio::io_context context;
  // A bare stream reads only when it is told to, which is what this joiner needs: one read for the
  // pairing and none after it.
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> silent(context);
  boost::asio::connect(silent.next_layer(),
                       boost::asio::ip::tcp::resolver(context).resolve("127.0.0.1", relay.port()));
  silent.handshake("127.0.0.1", "/");
  silent.write(boost::asio::buffer(wire::helloMessage(Hello{Role::Join, codeOf(*host), ""})));
  boost::beast::flat_buffer paired;
  silent.read(paired);
  ASSERT_TRUE(reaches(*host, LinkState::Open));
  // Far more than the backlog and every buffer between.
  const int messages = static_cast<int>(4 * wire::backlogLimit / (60 * 1024));
  // The count comes from the limit, so the messages add up to about four backlogs whatever
  // backlogLimit is. The surplus matters because the sockets' own buffers take in some of the data
  // before the relay has to queue any.
  for (int i = 0; i < messages; ++i) host->send(gameMessage(i, 60 * 1024));
  // The drop is observed from the host's side, since the silent joiner no longer reads and could
  // not notice it.
  EXPECT_EQ(receiveSome(*host, 1), std::vector<std::string>{wire::awayMessage()});
}

TEST(Relay, DropsAConnectionThatSaysNoHelloInTime) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.hello = 200ms; }));
  const auto port = static_cast<std::uint16_t>(std::stoi(relay.port()));
  boost::asio::io_context context;
  const boost::asio::ip::tcp::endpoint where(boost::asio::ip::make_address("127.0.0.1"), port);
  // One that never starts the WebSocket handshake, one silent after it.
  boost::asio::ip::tcp::socket mute(context);
  mute.connect(where);
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> silent(context);
  silent.next_layer().connect(where);
  silent.handshake("127.0.0.1", "/");
  // Both reads end with the connection, well within the patience.
  std::array<char, 1> byte{};
  std::optional<boost::system::error_code> muteEnd;
  // Both reads are asynchronous so that one run_for can bound them together. A blocking read would
  // hang the test if the relay kept the connection, and would hold up the check of the other one.
  boost::asio::async_read(mute, boost::asio::buffer(byte),
                          [&](boost::system::error_code error, std::size_t) { muteEnd = error; });
  boost::beast::flat_buffer nothing;
  std::optional<boost::system::error_code> silentEnd;
  silent.async_read(nothing,
                    [&](boost::system::error_code error, std::size_t) { silentEnd = error; });
  // Returns as soon as both handlers have run, or when the patience is over. In the second case
  // the optional of a connection that stayed open is still empty.
  context.run_for(patience);
  // An empty optional is unequal to any error, so this fails too if the connection stayed open.
  // The WebSocket side is checked for being set before it is dereferenced, and there any error
  // counts as the end.
  EXPECT_EQ(muteEnd, boost::asio::error::eof);
  ASSERT_TRUE(silentEnd) << "the silent connection stayed";
  EXPECT_TRUE(*silentEnd);
}

TEST(Relay, ClosesAPlayerWhoSendsFasterThanTheRate) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) {
    limits.messagesPerSecond = 1;
    limits.messageBurst = 5;
  }));
  Pair pair = pairAt(relay.port());
  // With a burst of 5 and one more message allowed per second, messages 0 to 4 pass at once and
  // the loop is far ahead of the refill. The sixth thing the host hears is therefore the away
  // message.
  for (int i = 0; i < 20; ++i) pair.joiner->send(gameMessage(i));
  ASSERT_TRUE(reaches(*pair.joiner, LinkState::Closed));
  EXPECT_EQ(pair.joiner->closedReason(), "too many messages");
  const auto atHost = receiveSome(*pair.host, 6);
  ASSERT_GE(atHost.size(), 6U);
  EXPECT_EQ(atHost[0], gameMessage(0));
  EXPECT_EQ(atHost[4], gameMessage(4));
  EXPECT_EQ(atHost.back(), wire::awayMessage());
}

TEST(Relay, EndsAGameThatStandsIdleAndAHostNobodyJoins) {
  // Two separate clocks are shortened to the same time. The closing reasons tell them apart: the
  // pair ends by idle, and the host without a joiner by hostAlone.
  RelayOnThread relay(withLimits([](wire::Limits& limits) {
    limits.idle = 200ms;
    limits.hostAlone = 200ms;
  }));
  Pair pair = pairAt(relay.port());
  const auto alone = linkTo(relay.port(), Hello{Role::Host, "", ""});
  ASSERT_TRUE(reaches(*pair.host, LinkState::Closed));
  ASSERT_TRUE(reaches(*pair.joiner, LinkState::Closed));
  ASSERT_TRUE(reaches(*alone, LinkState::Closed));
  EXPECT_EQ(pair.host->closedReason(), "the game stood idle too long");
  EXPECT_EQ(pair.joiner->closedReason(), "the game stood idle too long");
  EXPECT_EQ(alone->closedReason(), "nobody joined in time");
  // Polled and not read once, because the clients may learn of the end before the relay has
  // dropped the games from its count.
  EXPECT_TRUE(pollUntil([&] { return relay.sessions() == 0; }));
}

TEST(Relay, KeepsAGameWhoseMessagesKeepComing) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.idle = 300ms; }));
  Pair pair = pairAt(relay.port());
  // A message every 50 ms for longer than the idle time.
  const auto until = std::chrono::steady_clock::now() + 1s;
  int sent = 0;
  while (std::chrono::steady_clock::now() < until) {
    pair.host->send(gameMessage(sent++));
    // The condition is never true, so this is simply a pause of 50 ms. About 20 messages go out in
    // the second, which spans more than three idle times of 300 ms; the game survives only if each
    // message restarts the clock. Messages from the host alone are enough.
    pollUntil([] { return false; }, 50ms);
  }
  EXPECT_EQ(pair.joiner->state(), LinkState::Open) << pair.joiner->closedReason();
  EXPECT_EQ(receiveSome(*pair.joiner, static_cast<std::size_t>(sent)).size(),
            static_cast<std::size_t>(sent));
}

// A host on the relay and a joiner whose network can be shut.
struct PairOverNetwork {
  explicit PairOverNetwork(const RelayOnThread& relay)
      : host(linkTo(relay.port(), Hello{Role::Host, "", ""})),
        network(static_cast<std::uint16_t>(std::stoi(relay.port()))),
        code(codeOf(*host)),
        joiner(linkTo(std::to_string(network.port()), Hello{Role::Join, code, ""})) {
    EXPECT_TRUE(reaches(*joiner, LinkState::Open)) << joiner->closedReason();
  }
  // The order of these fields matters, since members are initialised in the order they are
  // declared: code is read from host, and joiner needs both the port of network and the code. The
  // host connects directly, so only the joiner is lost when the network is shut.
  std::unique_ptr<ClientLink> host;
  CuttingProxy network;
  std::string code;
  std::unique_ptr<ClientLink> joiner;
};

TEST(Relay, LetsAPlayerComeBackWithTheTokenWithinTheRejoinTime) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.rejoin = 5s; }));
  PairOverNetwork pair(relay);
  // The network is shut and not merely cut. After a cut the joiner's link returns by itself, as a
  // later test shows, and it would compete for the seat that the new link is about to claim.
  pair.network.shut();
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{wire::awayMessage()});
  // Back from elsewhere, with the seat's token.
  const auto back = linkTo(relay.port(), Hello{Role::Rejoin, pair.code, pair.joiner->token()});
  ASSERT_TRUE(reaches(*back, LinkState::Open)) << back->closedReason();
  // The token decides the seat: the new link is player 2 again although it reached the relay by
  // another way.
  EXPECT_EQ(back->player(), 2);
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{wire::backMessage()});
  back->send(gameMessage(7));
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{gameMessage(7)});
}

TEST(Relay, LetsAJoinWithTheCodeAloneTakeBackTheJoinersSeatWhileItIsAway) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.rejoin = 5s; }));
  PairOverNetwork pair(relay);
  const std::string oldToken = pair.joiner->token();
  pair.network.shut();
  // This wait is needed before the join below. Until the relay has noticed the loss the seat still
  // counts as taken, and a join would be refused because the game has two players.
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{wire::awayMessage()});
  // The joiner's program started again: it knows the code, not the token.
  const auto fresh = linkTo(relay.port(), Hello{Role::Join, pair.code, ""});
  ASSERT_TRUE(reaches(*fresh, LinkState::Open)) << fresh->closedReason();
  EXPECT_EQ(fresh->player(), 2);
  // Taking the seat by code gives it a new token. The old one stops working, which the second
  // refusal below checks, so the earlier link cannot push the new player out.
  EXPECT_NE(fresh->token(), oldToken);
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{wire::backMessage()});
  fresh->send(gameMessage(7));
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{gameMessage(7)});
  pair.host->send(gameMessage(8));
  EXPECT_EQ(receiveSome(*fresh, 1), std::vector<std::string>{gameMessage(8)});
  // The seat is taken again: neither another join nor the old token gets it.
  const struct {
    Hello hello;
    const char* reason;
  } refusals[] = {
      {Hello{Role::Join, pair.code, ""}, "that game has two players already"},
      {Hello{Role::Rejoin, pair.code, oldToken}, "that seat is someone else's"},
  };
  for (const auto& c : refusals) {
    const auto refused = linkTo(relay.port(), c.hello);
    ASSERT_TRUE(reaches(*refused, LinkState::Closed)) << c.reason;
    EXPECT_EQ(refused->closedReason(), c.reason);
  }
  // The refused attempts must leave the seat's holder connected and its messages flowing.
  fresh->send(gameMessage(9));
  EXPECT_EQ(receiveSome(*pair.host, 1), std::vector<std::string>{gameMessage(9)});
}

// A joiner on the relay and a host whose network can be shut.
struct HostOverNetwork {
  explicit HostOverNetwork(const RelayOnThread& relay)
      : network(static_cast<std::uint16_t>(std::stoi(relay.port()))),
        host(linkTo(std::to_string(network.port()), Hello{Role::Host, "", ""})),
        code(codeOf(*host)),
        joiner(linkTo(relay.port(), Hello{Role::Join, code, ""})) {
    EXPECT_TRUE(reaches(*joiner, LinkState::Open)) << joiner->closedReason();
    EXPECT_TRUE(reaches(*host, LinkState::Open)) << host->closedReason();
  }
  // Here network is declared first because the host itself connects through it. The code then
  // comes from the host, and the joiner goes straight to the relay, so shutting the network takes
  // away the host alone.
  CuttingProxy network;
  std::unique_ptr<ClientLink> host;
  std::string code;
  std::unique_ptr<ClientLink> joiner;
};

TEST(Relay, GivesNoJoinTheHostsSeatWhileTheHostIsAway) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.rejoin = 5s; }));
  HostOverNetwork pair(relay);
  pair.network.shut();
  EXPECT_EQ(receiveSome(*pair.joiner, 1), std::vector<std::string>{wire::awayMessage()});
  // The free seat is the host's, and a Join can take back only the joiner's, which is still held.
  // The answer is thus the same as for a game with both players present.
  const auto another = linkTo(relay.port(), Hello{Role::Join, pair.code, ""});
  ASSERT_TRUE(reaches(*another, LinkState::Closed));
  EXPECT_EQ(another->closedReason(), "that game has two players already");
}

TEST(Relay, LetsAHostWithTheCodeTakeBackTheHostsSeatWhileItIsAway) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.rejoin = 5s; }));
  HostOverNetwork pair(relay);
  const std::string code = pair.code;
  const auto& joiner = pair.joiner;
  const std::string oldToken = pair.host->token();
  pair.network.shut();
  EXPECT_EQ(receiveSome(*joiner, 1), std::vector<std::string>{wire::awayMessage()});
  // The host's program started again: it knows the code, not the token.
  const auto fresh = linkTo(relay.port(), Hello{Role::Host, code, ""});
  ASSERT_TRUE(reaches(*fresh, LinkState::Open)) << fresh->closedReason();
  EXPECT_EQ(fresh->player(), 1);
  // The game keeps its code when its host is replaced, so the code the friends already share stays
  // valid; only the token changes.
  EXPECT_EQ(*wire::canonicalCode(fresh->sessionCode()), code);
  EXPECT_NE(fresh->token(), oldToken);
  EXPECT_EQ(receiveSome(*joiner, 1), std::vector<std::string>{wire::backMessage()});
  // The joiner who stayed hands the game back to it; the host goes on.
  const std::string handedBack = R"({"v":1,"t":"start","clock":1,"seed":2,"rejoin":true})";
  // A start from the joiner normally closes it with "only the host starts a game", as an earlier
  // test shows. This one carries rejoin set to true, and the relay passes it on word for word.
  joiner->send(handedBack);
  EXPECT_EQ(receiveSome(*fresh, 1), std::vector<std::string>{handedBack});
  fresh->send(gameMessage(8));
  EXPECT_EQ(receiveSome(*joiner, 1), std::vector<std::string>{gameMessage(8)});
  // The seat is taken again: neither another host nor the old token gets it.
  const struct {
    Hello hello;
    const char* reason;
  } refusals[] = {
      {Hello{Role::Host, code, ""}, "that game has its host"},
      {Hello{Role::Rejoin, code, oldToken}, "that seat is someone else's"},
  };
  for (const auto& c : refusals) {
    const auto refused = linkTo(relay.port(), c.hello);
    ASSERT_TRUE(reaches(*refused, LinkState::Closed)) << c.reason;
    EXPECT_EQ(refused->closedReason(), c.reason);
  }
  joiner->send(gameMessage(9));
  EXPECT_EQ(receiveSome(*fresh, 1), std::vector<std::string>{gameMessage(9)});
}

TEST(Relay, EndsTheGameWhenAPlayerDoesNotComeBackInTime) {
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.rejoin = 200ms; }));
  PairOverNetwork pair(relay);
  pair.network.shut();
  ASSERT_TRUE(reaches(*pair.host, LinkState::Closed));
  EXPECT_EQ(pair.host->closedReason(), "the friend left");
  // Code and token are both the right ones, yet the reason speaks of the code: once the rejoin
  // time is over the game itself is gone, and there is no seat left to compare the token with.
  const auto late = linkTo(relay.port(), Hello{Role::Rejoin, pair.code, pair.joiner->token()});
  ASSERT_TRUE(reaches(*late, LinkState::Closed));
  EXPECT_EQ(late->closedReason(), "no game with that code");
}

TEST(Relay, EndsTheGameAtOnceWhenAPlayerLeaves) {
  RelayOnThread relay;  // a minute to come back, far beyond the patience
  Pair pair = pairAt(relay.port());
  // Destroying the link is a deliberate leave, not a lost connection. The relay must end the game
  // without waiting out the rejoin time, which the shut network in the tests above does not make
  // it do.
  pair.joiner.reset();
  ASSERT_TRUE(reaches(*pair.host, LinkState::Closed));
  EXPECT_EQ(pair.host->closedReason(), "the friend left");
  EXPECT_TRUE(pollUntil([&] { return relay.sessions() == 0; }));
}

TEST(Relay, BringsBackALinkWhoseConnectionDropped) {
  RelayOnThread relay;
  const auto host = linkTo(relay.port(), Hello{Role::Host, "", ""});
  CuttingProxy network(static_cast<std::uint16_t>(std::stoi(relay.port())));
  ClientLink joiner("127.0.0.1", std::to_string(network.port()),
                    Hello{Role::Join, codeOf(*host), ""});
  ASSERT_TRUE(reaches(joiner, LinkState::Open)) << joiner.closedReason();
  // A cut drops the present connection but lets new ones through, so the link can reconnect and
  // claim its seat without help from the test.
  network.cut();
  EXPECT_EQ(receiveSome(*host, 2),
            (std::vector<std::string>{wire::awayMessage(), wire::backMessage()}));
  // The link that dropped reports the same away and back messages to its own user as the friend
  // receives from the relay.
  EXPECT_EQ(receiveSome(joiner, 2),
            (std::vector<std::string>{wire::awayMessage(), wire::backMessage()}));
  joiner.send(gameMessage(3));
  EXPECT_EQ(receiveSome(*host, 1), std::vector<std::string>{gameMessage(3)});
}

TEST(Relay, KeepsManyGamesApartAtOnce) {
  RelayOnThread relay;
  constexpr int games = 40;
  std::vector<Pair> pairs;
  pairs.reserve(games);
  for (int game = 0; game < games; ++game) pairs.push_back(pairAt(relay.port()));
  EXPECT_EQ(relay.sessions(), static_cast<std::size_t>(games));
  for (int game = 0; game < games; ++game) {
    // The numbers are unique to a game: game 3 sends 300 to 309. A message delivered to the wrong
    // pair would show at once. All games send before any is read, so their messages are under way
    // together.
    for (int i = 0; i < 10; ++i)
      pairs[static_cast<std::size_t>(game)].host->send(gameMessage(game * 100 + i));
  }
  for (int game = 0; game < games; ++game) {
    const auto got = receiveSome(*pairs[static_cast<std::size_t>(game)].joiner, 10);
    ASSERT_EQ(got.size(), 10U) << game;
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(got[static_cast<std::size_t>(i)], gameMessage(game * 100 + i));
  }
}

TEST(Relay, RefusesAHostBeyondTheMostGames) {
  Settings settings;
  settings.maxSessions = 2;
  RelayOnThread relay(settings);
  const auto first = linkTo(relay.port(), Hello{Role::Host, "", ""});
  const auto second = linkTo(relay.port(), Hello{Role::Host, "", ""});
  // The codes are not used; the calls wait until both games exist. Without them the third host
  // could reach the relay while a place was still free.
  codeOf(*first);
  codeOf(*second);
  const auto third = linkTo(relay.port(), Hello{Role::Host, "", ""});
  ASSERT_TRUE(reaches(*third, LinkState::Closed));
  EXPECT_EQ(third->closedReason(), "the relay is full; try again later");
}

// A client that speaks WebSocket by hand, for what no game sends.
class RawClient {
 public:
  explicit RawClient(const std::string& port) {
    boost::asio::connect(ws_.next_layer(),
                         boost::asio::ip::tcp::resolver(context_).resolve("127.0.0.1", port));
    ws_.handshake("127.0.0.1", "/");
  }
  // With text false the same bytes go out in a binary frame, which lets a case vary the kind of
  // frame and nothing else.
  void send(const std::string& message, bool text = true) {
    ws_.text(text);
    ws_.write(boost::asio::buffer(message));
  }
  // A ping; false once the relay has closed the connection.
  bool ping() {
    boost::system::error_code error;
    // The overload with an error code is used so that a closed connection gives false and not an
    // exception. A write can still succeed shortly after the other side has closed, so false may
    // come a few pings late.
    ws_.ping({}, error);
    return !error;
  }
  // The reason of the relay's next answer, a refusal or an end; what ended
  // the connection if it ended first, or "nothing" within the patience.
  std::string answer() {
    boost::beast::flat_buffer buffer;
    std::string got = "nothing";
    // The read is asynchronous only to give it a time limit. If the handler never runs, got keeps
    // its first value "nothing", which matches none of the expected reasons.
    ws_.async_read(buffer, [&](boost::system::error_code error, std::size_t) {
      got =
          error ? "closed" : wire::readReply(boost::beast::buffers_to_string(buffer.data())).reason;
    });
    // A context that has run out of work stays stopped until it is restarted. Without this a
    // second call on the same client, as in the flood of pings, would return at once without
    // reading.
    context_.restart();
    context_.run_for(patience);
    return got;
  }
  // Reads the socket under the WebSocket, answering nothing, until the
  // relay closes it: whether it did within the patience.
  bool closedUnanswered() {
    std::array<char, 256> bytes{};
    bool closed = false;
    std::function<void()> readMore = [&] {
      // Reading the TCP socket directly means the relay's close frame arrives as plain bytes and
      // is never answered, as the WebSocket layer would do. The bytes are thrown away, and each
      // read starts the next until an error marks the end.
      ws_.next_layer().async_read_some(boost::asio::buffer(bytes),
                                       [&](boost::system::error_code error, std::size_t) {
                                         if (error) {
                                           closed = true;
                                         } else {
                                           readMore();
                                         }
                                       });
    };
    readMore();
    context_.restart();
    context_.run_for(patience);
    return closed;
  }

 private:
  // Declared before the stream, which is built from it and must be destroyed before it.
  boost::asio::io_context context_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_{context_};
};

// Messages both ways between the sentinel game's players, all arriving the
// same bytes in the same order.
void expectSentinelPlays(Pair& sentinel, int round) {
  // Round 0 uses the numbers 0 to 19 and round 1 the numbers 1000 to 1019, so a message left over
  // from before the disturbance cannot pass for one sent after it.
  constexpr int messages = 20;
  std::vector<std::string> sent;
  for (int i = 0; i < messages; ++i) {
    sent.push_back(gameMessage(round * 1000 + i, 100));
    sentinel.host->send(sent.back());
    sentinel.joiner->send(sent.back());
  }
  EXPECT_EQ(receiveSome(*sentinel.joiner, messages), sent);
  EXPECT_EQ(receiveSome(*sentinel.host, messages), sent);
}

// The attacks on a public relay, each against a relay with a sentinel game
// playing beside it: each is refused with its reason, or dropped, and the
// sentinel plays on untouched.
TEST(Relay, RefusesEachAttackWhileAGameBesideItPlaysOn) {
  const std::string unknownCode = "ZZZZZZZZZZ";
  const struct Attack {
    // The name appears in the trace of a failure. limits adjusts the relay before it starts,
    // attack acts against its port and returns what it was told last, and heard is what that must
    // be.
    const char* name;
    std::function<void(Settings&)> limits;
    // What the attacker hears in the end.
    std::function<std::string(const std::string& port)> attack;
    std::string heard;
  } attacks[] = {
      {"a hello in a binary frame", [](Settings&) {},
       [](const std::string& port) {
         RawClient client(port);
         // The hello itself is valid, so the frame's kind is the only ground for refusing it.
         client.send(wire::helloMessage(Hello{}), false);
         return client.answer();
       },
       "a message was not text"},
      {"a join without a code", [](Settings&) {},
       [](const std::string& port) {
         RawClient client(port);
         client.send(R"({"v":1,"t":"hello","role":"join"})");
         return client.answer();
       },
       "the hello has no session code"},
      {"a version that is 1 only when cut to 32 bits", [](Settings&) {},
       [](const std::string& port) {
         RawClient client(port);
         // 4294967297 is 4294967296 + 1, that is 2 to the power 32 plus 1. Kept in 32 bits it
         // would become 1 and match the version, so the relay has to compare the whole number.
         client.send(R"({"v":4294967297,"t":"hello","role":"host"})");
         return client.answer();
       },
       "the other side speaks another version of the game"},
      {"a flood of pings", [](Settings&) {},
       [](const std::string& port) {
         RawClient client(port);
         client.send(wire::helloMessage(Hello{}));
         // The reply to the hello is read here so that the last answer() finds the end of the
         // connection and not this earlier message.
         client.answer();  // the session
         for (int i = 0; i < 1000 && client.ping(); ++i) {
         }
         return client.answer();
       },
       "closed"},
      {"connections beyond the most from one address",
       [](Settings& settings) { settings.gate.connectionsPerAddress = 5; },
       [](const std::string& port) {
         // The sentinel holds two.
         std::vector<std::unique_ptr<RawClient>> held;
         held.reserve(3);
         // Two connections of the sentinel and these three make the allowed five, and the next is
         // the sixth. They are kept in held because a client that went out of scope would free its
         // place. The refusal comes before any hello is sent.
         for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(port));
         return RawClient(port).answer();
       },
       "too many connections from your address"},
      {"connections beyond the most of the relay",
       [](Settings& settings) { settings.gate.connections = 4; },
       [](const std::string& port) {
         std::vector<std::unique_ptr<RawClient>> held;
         held.reserve(2);
         // The sentinel's two and these two fill the four places, so the fifth connection is
         // turned away.
         for (int i = 0; i < 2; ++i) held.push_back(std::make_unique<RawClient>(port));
         return RawClient(port).answer();
       },
       "the relay is full; try again later"},
      {"hosts that wait, beyond the most from one address",
       [](Settings& settings) { settings.waitingHostsPerAddress = 2; },
       [](const std::string& port) {
         std::vector<std::unique_ptr<ClientLink>> waiting;
         waiting.reserve(2);
         for (int i = 0; i < 2; ++i) {
           waiting.push_back(linkTo(port, Hello{}));
           // Waiting for the code makes sure this host is counted before the next one asks. The
           // sentinel's host already has its friend and does not count, so both places are free
           // for these two.
           codeOf(*waiting.back());
         }
         const auto refused = linkTo(port, Hello{});
         reaches(*refused, LinkState::Closed);
         return refused->closedReason();
       },
       "too many games waiting for a friend from your address"},
      {"codes guessed faster than the hellos an address may send",
       [](Settings& settings) {
         // At 0.001 a second one more hello would be allowed only after 1000 seconds, so in effect
         // the burst of 6 is all there is.
         settings.gate.hellosPerSecond = 0.001;
         settings.gate.helloBurst = 6;  // the sentinel's two, and four guesses
       },
       [unknownCode](const std::string& port) {
         for (int guess = 0; guess < 4; ++guess) {
           // Each guess comes over a new connection, which shows that the count belongs to the
           // address. Two hellos of the sentinel and four guesses use up the six, and the seventh
           // hears the other reason.
           RawClient client(port);
           client.send(wire::helloMessage(Hello{Role::Join, unknownCode, ""}));
           if (client.answer() != "no game with that code")
             return std::string("a guess refused early");
         }
         RawClient client(port);
         client.send(wire::helloMessage(Hello{Role::Join, unknownCode, ""}));
         return client.answer();
       },
       "too many hellos from your address; try again later"},
  };
  for (const Attack& attack : attacks) {
    SCOPED_TRACE(attack.name);
    Settings settings;
    attack.limits(settings);
    // Every case gets its own relay, since the limits differ and counts used up in one case must
    // not carry over to the next. The sentinel plays once before and once after, over the same two
    // links.
    RelayOnThread relay(settings);
    Pair sentinel = pairAt(relay.port());
    expectSentinelPlays(sentinel, 0);
    EXPECT_EQ(attack.attack(relay.port()), attack.heard);
    expectSentinelPlays(sentinel, 1);
  }
}

TEST(Relay, DropsARefusedClientThatLeavesTheCloseUnansweredWithinASecond) {
  // A hello time far beyond the test's patience: only the close's own
  // bound can end the connection in time.
  RelayOnThread relay(withLimits([](wire::Limits& limits) { limits.hello = 10min; }));
  RawClient client(relay.port());
  // The role is none that the relay knows, so the hello is refused and the relay starts to close.
  // The client then never answers the close.
  client.send(R"({"v":1,"t":"hello","role":"watch"})");
  EXPECT_TRUE(client.closedUnanswered());
}

TEST(Relay, AnswersItsHealthAndItsCountersToThisMachine) {
  RelayOnThread relay;
  Pair pair = pairAt(relay.port());
  pair.host->send(gameMessage(1));
  // Waits until the message has passed through the relay, so that the counters asked for below
  // already include it.
  receiveSome(*pair.joiner, 1);
  const auto guess = linkTo(relay.port(), Hello{Role::Join, "ZZZZZZZZZZ", ""});
  ASSERT_TRUE(reaches(*guess, LinkState::Closed));
  // Sends one plain HTTP request on its own connection and collects everything until the relay
  // closes it. The read that reports the end adds zero bytes, so the answer holds the status line,
  // the headers and the body.
  const auto ask = [&](const std::string& target) {
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    boost::asio::connect(
        socket, boost::asio::ip::tcp::resolver(context).resolve("127.0.0.1", relay.port()));
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: relay\r\n\r\n";
    boost::asio::write(socket, boost::asio::buffer(request));
    std::string answer;
    boost::system::error_code error;
    std::array<char, 1024> bytes{};
    while (!error) answer.append(bytes.data(), socket.read_some(boost::asio::buffer(bytes), error));
    return answer;
  };
  const std::string health = ask("/health");
  EXPECT_EQ(health.rfind("HTTP/1.1 200", 0), 0U) << health;
  EXPECT_TRUE(health.ends_with("ok\n")) << health;
  // The counters are polled until the refusal shows up in them. The size is the number of
  // different reasons, not of refused clients.
  EXPECT_TRUE(pollUntil([&] { return relay.counters().refusals.size() == 1; }));
  const std::string counters = ask("/counters");
  // The text stops before the number of connections, which is not fixed: the request itself and
  // the guess that was just refused may or may not be among them.
  EXPECT_NE(counters.find(R"({"games":1,"connections":)"), std::string::npos) << counters;
  EXPECT_NE(counters.find(R"("messages":1,"refusals":{"no game with that code":1}})"),
            std::string::npos)
      << counters;
  EXPECT_EQ(ask("/other").rfind("HTTP/1.1 404", 0), 0U);
}

}  // namespace
}  // namespace relay

// Where the page's online game connects, from the relay's address as the
// page has it and what the player gave to join.

#include "host/browser/online_target.h"

#include <gtest/gtest.h>

#include "wire/join_target.h"

namespace host::browser {
namespace {

TEST(OnlineTarget, GoesToTheRelayOrStraightToTheFriendsGame) {
  struct Case {
    const char* relay;
    const char* join;
    const char* url;
    wire::Role role;
    const char* code;
  };
  const Case cases[] = {
      {"ws://relay.example:7401/", "", "ws://relay.example:7401/", wire::Role::Host, ""},
      {"wss://relay.example:443", "", "wss://relay.example:443/", wire::Role::Host, ""},
      {"ws://[::1]:7401/", "", "ws://[::1]:7401/", wire::Role::Host, ""},
      // A code as typed goes through the relay, in its canonical form.
      {"wss://relay.example:443/", "abcde-fghjk", "wss://relay.example:443/", wire::Role::Join,
       "ABCDEFGHJK"},
      // HOST:PORT/CODE goes straight to a game that listens itself.
      {"wss://relay.example:443/", "192.168.1.20:7402/ABCDE-FGHJK", "ws://192.168.1.20:7402/",
       wire::Role::Join, "ABCDEFGHJK"},
      {"", "192.168.1.20:7402/ABCDE-FGHJK", "ws://192.168.1.20:7402/", wire::Role::Join,
       "ABCDEFGHJK"},
  };
  for (const Case& c : cases) {
    const OnlineTarget target = onlineTarget(c.relay, c.join);
    EXPECT_EQ(target.url, c.url) << c.relay << " " << c.join;
    EXPECT_EQ(target.hello.role, c.role) << c.join;
    EXPECT_EQ(target.hello.code, c.code) << c.join;
  }
}

TEST(OnlineTarget, RefusesWhatNamesNowhereToGo) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://relay.example:7401/", ""},                 // not a WebSocket address
      {"ws://relay.example/", ""},                        // no port
      {"", "ABCDE-FGHJK"},                                // a code with no relay to ask
      {"ws://relay.example:7401/", "192.168.1.20:7402"},  // no code
      {"ws://relay.example:7401/", "ABCDE"},              // neither form
  };
  for (const auto& [relay, join] : cases)
    EXPECT_THROW(onlineTarget(relay, join), wire::JoinError) << relay << " " << join;
}

}  // namespace
}  // namespace host::browser

/*
 * Checks where a typed text leads a joining player, and which of a machine's own addresses a host
 * can hand out. Both tests end in an Address whose code has lost its dash and is in capitals, the
 * form the two sides compare.
 */
#include "wire/join.h"

#include <gtest/gtest.h>

namespace wire {
namespace {

TEST(Join, GoesToTheListeningGameOrThroughTheRelay) {
  const Address relay{"relay.example.org", "7401", ""};
  const struct {
    const char* text;
    bool withRelay;
    const char* host;  // nullptr: refused
    const char* port;
    const char* code;
  } cases[] = {
      {"abcde-fghjk", true, "relay.example.org", "7401", "ABCDEFGHJK"},
      {"192.168.1.5:7402/ABCDE-FGHJK", true, "192.168.1.5", "7402", "ABCDEFGHJK"},
      {"192.168.1.5:7402/ABCDE-FGHJK", false, "192.168.1.5", "7402", "ABCDEFGHJK"},
      {"abcde-fghjk", false, nullptr, "", ""},      // a code with no relay to ask
      {"192.168.1.5:7402", true, nullptr, "", ""},  // a listening game's code is needed
      {"hello", true, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    const std::optional<Address> given = c.withRelay ? std::optional<Address>(relay) : std::nullopt;
    // A null host marks a refused row, so its empty port and code are not looked at.
    if (c.host == nullptr) {
      EXPECT_THROW(joinTarget(c.text, given), JoinError) << c.text;
      continue;
    }
    const Address target = joinTarget(c.text, given);
    EXPECT_EQ(target.host, c.host) << c.text;
    EXPECT_EQ(target.port, c.port) << c.text;
    EXPECT_EQ(target.code, c.code) << c.text;
  }
}

TEST(Join, OffersThisMachinesAddressesButNotItsLoopback) {
  // What is listed depends on the machine, so an empty list passes too.
  for (const std::string& address : shareableAddresses(7401, "ABCDE-FGHJK")) {
    const auto read = readAddress(address);
    ASSERT_TRUE(read) << address;
    EXPECT_EQ(read->port, "7401");
    EXPECT_EQ(read->code, "ABCDEFGHJK");
    // Searching backwards from position 0 matches only at the start.
    EXPECT_NE(read->host.rfind("127.", 0), 0U) << address;
  }
}

}  // namespace
}  // namespace wire

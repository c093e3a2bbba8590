// The connection's own messages and the check of what a peer may send.

#include <gtest/gtest.h>

#include "wire/handshake.h"
#include "wire/rate_limit.h"
#include "wire/sender_check.h"

namespace wire {
namespace {

// Writes each hello with helloMessage and reads it back with readHello. The rows give each role
// just what it needs: a host neither code nor token, a joiner a code, a rejoiner both. A field
// left empty must come back as an empty string, not as an error.
TEST(Hello, ReadsBackEveryRoleAsWritten) {
  const Hello hellos[] = {{Role::Host, "", ""},
                          {Role::Join, "ABCDEFGHJK", ""},
                          {Role::Rejoin, "ABCDEFGHJK", "00112233445566778899aabbccddeeff"}};
  for (const Hello& hello : hellos) {
    const Hello read = readHello(helloMessage(hello));
    EXPECT_EQ(read.role, hello.role);
    EXPECT_EQ(read.code, hello.code);
    EXPECT_EQ(read.token, hello.token);
  }
}

// The rows fix the order of the checks: version, type and role come first, then the code, then the
// token, so a rejoin with a token but no code hears about the code. The two huge versions catch a
// reader that narrows to 32 bits: 4294967297 is 2^32 + 1 and -4294967295 is 1 - 2^32, and both
// would wrap to 1.
TEST(Hello, RefusesWhatIsNoHelloOfThisVersionAndNamesWhatIsMissing) {
  const char* anotherVersion = "the other side speaks another version of the game";
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {R"({"v":2,"t":"hello","role":"host"})", anotherVersion},
      {R"({"v":"1","t":"hello","role":"host"})", anotherVersion},
      {R"({"v":4294967297,"t":"hello","role":"host"})", anotherVersion},
      {R"({"v":-4294967295,"t":"hello","role":"host"})", anotherVersion},
      {R"({"v":1.0,"t":"hello","role":"host"})", anotherVersion},
      {R"({"v":1,"t":"keys","role":"host"})", anotherVersion},
      {R"({"v":1,"t":"hello","role":"watch"})", anotherVersion},
      {R"([1,2])", anotherVersion},
      {"not json", anotherVersion},
      {R"({"v":1,"t":"hello","role":"join"})", "the hello has no session code"},
      {R"({"v":1,"t":"hello","role":"rejoin","token":"ab"})", "the hello has no session code"},
      {R"({"v":1,"t":"hello","role":"join","code":"ABC"})", "that is no session code"},
      {R"({"v":1,"t":"hello","role":"join","code":7})", "that is no session code"},
      {R"({"v":1,"t":"hello","role":"rejoin","code":"ABCDEFGHJK"})",
       "the hello has no rejoin token"},
  };
  for (const auto& c : cases) {
    try {
      // Only a HelloError counts as a refusal. A hello that is accepted is recorded as a failure
      // without ending the loop, so the remaining rows still run.
      readHello(c.text);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const HelloError& error) {
      // Both sides are C strings, so the characters must be compared; EXPECT_EQ would compare the
      // pointers.
      EXPECT_STREQ(error.what(), c.reason) << c.text;
    }
  }
}

TEST(Reply, ReadsTheServersMessagesAndLeavesTheGamesAlone) {
  EXPECT_EQ(readReply(sessionMessage("ABCDE-FGHJK")).code, "ABCDE-FGHJK");
  const Reply paired = readReply(pairedMessage(2, "tok"));
  EXPECT_EQ(paired.kind, Reply::Kind::Paired);
  EXPECT_EQ(paired.player, 2);
  EXPECT_EQ(paired.token, "tok");
  EXPECT_EQ(readReply(refusedMessage("why")).reason, "why");
  EXPECT_EQ(readReply(endedMessage("why")).kind, Reply::Kind::Ended);
  EXPECT_EQ(readReply(awayMessage()).kind, Reply::Kind::Away);
  EXPECT_EQ(readReply(backMessage()).kind, Reply::Kind::Back);
  // A game message and broken JSON both come back as Other rather than as an exception, which
  // would fail this test.
  EXPECT_EQ(readReply(R"({"v":1,"t":"keys","player":1})").kind, Reply::Kind::Other);
  EXPECT_EQ(readReply("{").kind, Reply::Kind::Other);
}

// The number beside each message is the player whose connection it came in on. In a log,
// "yours":true turns the expected player round: from player 1 it must name 2, so 3 is refused. In
// keys the same flag changes nothing.
TEST(SenderCheck, LetsOwnMessagesPassAndRefusesTheOthers) {
  const struct {
    const char* message;
    int player;
    const char* fault;  // empty: passes
  } cases[] = {
      {R"({"v":1,"t":"keys","player":1,"keys":[]})", 1, ""},
      {R"({"v":1,"t":"keys","player":2,"keys":[]})", 2, ""},
      {R"({"v":1,"t":"keys","player":1})", 2, "keys were sent as the other player"},
      {R"({"v":1,"t":"keys","player":2})", 1, "keys were sent as the other player"},
      {R"({"v":1,"t":"keys","player":"2"})", 2, "keys were sent as the other player"},
      // A log handed back to the other player holds that player's keys.
      {R"({"v":1,"t":"log","player":2,"yours":true})", 1, ""},
      {R"({"v":1,"t":"log","player":1,"yours":true})", 2, ""},
      {R"({"v":1,"t":"log","player":1,"yours":false})", 2, "keys were sent as the other player"},
      {R"({"v":1,"t":"log","player":3,"yours":true})", 1, "keys were sent as the other player"},
      {R"({"v":1,"t":"keys","player":2,"yours":true})", 1, "keys were sent as the other player"},
      {R"({"v":1,"t":"start","player":1})", 1, ""},
      {R"({"v":1,"t":"start"})", 2, "only the host starts a game"},
      {R"({"v":1,"t":"hash","at":5})", 2, ""},
      {R"({"v":1,"t":"back"})", 2, "a message was malformed"},  // the connection's own
      {R"({"v":1,"t":"paired","player":2})", 2, "a message was malformed"},
      {R"({"v":2,"t":"keys"})", 1, "a message was malformed"},
      {R"({"v":1})", 1, "a message was malformed"},
      {R"({"v":1,"t":3})", 1, "a message was malformed"},
      {"[]", 1, "a message was malformed"},
      {"keys", 1, "a message was malformed"},
  };
  for (const auto& c : cases) EXPECT_EQ(senderFault(c.message, c.player), c.fault) << c.message;
}

TEST(RateLimit, AllowsTheBurstThenTheSteadyRate) {
  using namespace std::chrono_literals;
  const auto start = RateLimit::Clock::time_point{} + 1h;
  // Ten tokens a second with room for three, so one token comes back every 100 ms. The test passes
  // in each instant itself and never has to sleep.
  RateLimit limit(10, 3, start);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take(start)) << i;
  EXPECT_FALSE(limit.take(start));
  EXPECT_FALSE(limit.take(start + 50ms));  // half a token back
  // The refused take at 50 ms must not lose the half token earned by then: 0.5 and another 0.5
  // make the one taken here.
  EXPECT_TRUE(limit.take(start + 100ms));
  EXPECT_FALSE(limit.take(start + 100ms));
  // A long pause fills the bucket to its burst, no further.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limit.take(start + 1h)) << i;
  // Unlimited, the pause would have earned nearly 36,000 tokens; the fourth take fails because
  // only three were kept.
  EXPECT_FALSE(limit.take(start + 1h));
}

}  // namespace
}  // namespace wire

// The game messages: every kind goes through the text and back unchanged,
// and every malformed text is an error with a line saying what is wrong.

#include "net/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace net {
namespace {

using platform::keys::a;
using platform::keys::keypad4;
using platform::keys::left;
using run::KeyAction;

TEST(Messages, EveryKindReadsBackAsWritten) {
  // The keys must be ones the player may send, as decode refuses others: a belongs to player 2,
  // and left to both.
  const Keys keys{
      Player::Two, {{1000, KeyAction::Press, a}, {2000, KeyAction::Release, left}}, 2500};
  // The values sit at the edges of what must survive the text: an event stamped exactly upTo, 7
  // and 7, a hash with all 64 bits set, and optional flags both left out and set.
  const Message messages[] = {
      Start{2970000, 4711},
      Start{2970000, 4711, true},
      keys,
      Keys{Player::One, {{7, KeyAction::Press, keypad4}}, 7},
      Ping{3, 123456789},
      Pong{3, 987654321},
      Pong{3, 987654321, 16'000'000},
      Hash{5'000'000'000, MarkKind::Second, 0x0123456789abcdefULL},
      Hash{4'313'295'300, MarkKind::GameEnd, 0xffffffffffffffffULL},
      Bye{"the game is over", 25'000'055'100},
      Bye{"the two games differ", 2'000'000'000, true},
      Pause{},
      Resume{},
      Log{keys, true},
      Log{keys, false, true},
  };
  for (const Message& message : messages) {
    const std::string text = encode(message);
    // Comparing the messages rather than the texts shows that no field is lost or changed on the
    // way.
    EXPECT_EQ(decode(text), message) << text;
    EXPECT_TRUE(text.starts_with("{")) << text;
    EXPECT_NE(text.find("\"v\":1"), std::string::npos) << text;
  }
}

// The whole text is compared, so the order of the fields and the absence of spaces are fixed here
// too.
TEST(Messages, FlagsThatAreFalseAreNotWritten) {
  EXPECT_EQ(encode(Start{2970000, 4711}), R"({"v":1,"t":"start","clock":2970000,"seed":4711})");
  EXPECT_EQ(encode(Bye{"over", 5}), R"({"v":1,"t":"bye","reason":"over","at":5})");
  EXPECT_EQ(encode(Pong{3, 7}), R"({"v":1,"t":"pong","id":3,"now":7})");
  // "last" is written even when it is false, since decode refuses a log without it. Only the flag
  // after it is left out when false.
  EXPECT_EQ(encode(Log{Keys{Player::Two, {}, 9}, true}),
            R"({"v":1,"t":"log","player":2,"events":[],"upTo":9,"last":true})");
  // A flag written out as false is still read, and gives the same message as one left out.
  EXPECT_EQ(decode(R"({"v":1,"t":"start","clock":1,"seed":2,"rejoin":false})"),
            (Message{Start{1, 2}}));
}

TEST(Messages, KeysAreWrittenByTheirScriptNames) {
  // The name in the text is the short "kp4", and decode takes such names back to keys. A press is
  // "down":true.
  EXPECT_EQ(
      encode(Keys{Player::One, {{1500000, KeyAction::Press, keypad4}}, 1500000}),
      R"({"v":1,"t":"keys","player":1,"events":[{"at":1500000,"key":"kp4","down":true}],"upTo":1500000})");
}

// `error` is a part of the expected message, enough to show which rule refused the text.
struct Malformed {
  const char* text;
  const char* error;
};

TEST(Messages, MalformedTextsAreErrorsThatSayWhy) {
  // The reason alone fills maxMessageBytes, so the text around it takes the message over the
  // limit. It is valid JSON with the right fields, so its length is all that can be refused. The
  // string has to outlive the table, which keeps only a pointer to its characters.
  const std::string longText =
      R"({"v":1,"t":"bye","at":0,"reason":")" + std::string(maxMessageBytes, 'x') + "\"}";
  // Some rules show only in the values. Two events at the same stamp, 5 and 5, are out of order,
  // so stamps must rise strictly within a message. An event may not be later than upTo, as 5 is
  // with upTo 4. Hash digits must be lower case, and a version given as the string "1" counts as
  // no version.
  const Malformed cases[] = {
      {"", "not JSON"},
      {"{\"v\":1,\"t\":\"ping\"", "not JSON"},
      {"[1,2]", "not a JSON object"},
      {R"({"t":"ping","id":1,"now":0})", "without a version"},
      {R"({"v":2,"t":"ping","id":1,"now":0})", "version 2, not 1"},
      {R"({"v":"1","t":"ping","id":1,"now":0})", "without a version"},
      {R"({"v":1,"id":1,"now":0})", "without a type"},
      {R"({"v":1,"t":"shout"})", "unknown type"},
      {R"({"v":1,"t":"ping","id":1})", "without \"now\""},
      {R"({"v":1,"t":"ping","id":1,"now":-5})", "out of range"},
      {R"({"v":1,"t":"pong","id":1,"now":0,"held":-1})", "\"held\" is out of range"},
      {R"({"v":1,"t":"ping","id":1.5,"now":0})", "not a whole number"},
      {R"({"v":1,"t":"ping","id":1,"now":0,"extra":true})", "a field it does not have"},
      {R"({"v":1,"t":"pause","now":0})", "a field it does not have"},
      {R"({"v":1,"t":"start","clock":8640000,"seed":1})", "\"clock\" is out of range"},
      {R"({"v":1,"t":"start","clock":0,"seed":16777216})", "\"seed\" is out of range"},
      {R"({"v":1,"t":"keys","player":3,"events":[],"upTo":0})", "\"player\" is out of range"},
      {R"({"v":1,"t":"keys","player":1,"events":{},"upTo":0})", "not a list"},
      {R"({"v":1,"t":"keys","player":1,"events":[5],"upTo":0})", "an event is not an object"},
      {R"({"v":1,"t":"keys","player":1,"events":[{"at":5,"key":"f1","down":true}],"upTo":9})",
       "unknown key"},
      {R"({"v":1,"t":"keys","player":1,"events":[{"at":5,"key":"up","down":1}],"upTo":9})",
       "not true or false"},
      {R"({"v":1,"t":"keys","player":1,"events":[{"at":5,"key":"up","down":true,"x":0}],"upTo":9})",
       "a field it does not have"},
      {R"({"v":1,"t":"keys","player":1,"events":[{"at":5,"key":"up","down":true}],"upTo":4})",
       "an event after upTo"},
      {R"({"v":1,"t":"keys","player":1,"events":[{"at":5,"key":"up","down":true},{"at":5,"key":"up","down":false}],"upTo":9})",
       "events out of order"},
      {R"({"v":1,"t":"keys","player":1,"events":[{"at":5,"key":"a","down":true}],"upTo":9})",
       "player 1 may not send the key a"},
      {R"({"v":1,"t":"keys","player":2,"events":[{"at":5,"key":"kp4","down":true}],"upTo":9})",
       "player 2 may not send the key kp4"},
      {R"({"v":1,"t":"log","player":2,"events":[],"upTo":9})", "without \"last\""},
      {R"({"v":1,"t":"hash","at":0,"mark":"minute","hash":"0123456789abcdef"})", "unknown mark"},
      {R"({"v":1,"t":"hash","at":0,"mark":"end","hash":"0123"})", "not 16 hexadecimal digits"},
      {R"({"v":1,"t":"hash","at":0,"mark":"end","hash":"0123456789ABCDEF"})",
       "not 16 hexadecimal digits"},
      {R"({"v":1,"t":"hash","at":0,"mark":"end","hash":"0123456789abcdeg"})",
       "not 16 hexadecimal digits"},
      {R"({"v":1,"t":"bye","at":0})", "without \"reason\""},
      {R"({"v":1,"t":"bye","at":0,"reason":"x","fault":1})", "\"fault\" is not true or false"},
      {R"({"v":1,"t":"start","clock":0,"seed":0,"rejoin":"yes"})",
       "\"rejoin\" is not true or false"},
      {R"({"v":1,"t":"keys","player":1,"events":[],"upTo":0,"yours":true})",
       "a field it does not have"},
      {longText.c_str(), "longer than"},
  };
  for (const Malformed& malformed : cases) {
    try {
      decode(malformed.text);
      // Reached only when decode accepted the text. The failure is noted and the other cases still
      // run.
      ADD_FAILURE() << "read: " << malformed.text;
    } catch (const MessageError& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find(malformed.error), std::string::npos) << malformed.text << " -> " << what;
      // The message has to stay on one line, whatever the malformed text held.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

// These are the rules behind the refusals of decode above, where player 1 may not send a and
// player 2 may not send kp4. Arrows, enter and esc are open to both players, the keypad keys only
// to player 1, and a and d only to player 2.
TEST(Messages, EachPlayerSendsOnlyItsOwnKeys) {
  using namespace platform::keys;
  for (const platform::Key key : {up, down, left, right, enter, esc}) {
    EXPECT_TRUE(maySend(Player::One, key));
    EXPECT_TRUE(maySend(Player::Two, key));
  }
  for (const platform::Key key : {keypad8, keypad2, keypad4, keypad6}) {
    EXPECT_TRUE(maySend(Player::One, key));
    EXPECT_FALSE(maySend(Player::Two, key));
  }
  for (const platform::Key key : {a, d}) {
    EXPECT_FALSE(maySend(Player::One, key));
    EXPECT_TRUE(maySend(Player::Two, key));
  }
  // Space is a known key that belongs to neither player, so it is refused for both.
  EXPECT_FALSE(maySend(Player::One, space));
  EXPECT_FALSE(maySend(Player::Two, space));
}

}  // namespace
}  // namespace net

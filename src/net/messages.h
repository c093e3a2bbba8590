#pragma once
// The game messages between the two peers of an online game. Each is one
// JSON object {"v":1,"t":TYPE,...}; times are virtual nanoseconds since
// program start, keys are the script's key names:
//
//   start   host to joiner: "clock" (hundredths since midnight) and "seed"
//           (the generator's state after start-up): the game both run;
//           "rejoin" true (only then written) when the game has gone on and
//           the sender's logs follow: a side that knows nothing of it yet
//           (a program started again) waits for them and catches up. Over
//           a new link the joiner sends it too, always with "rejoin": the
//           game handed back to a host whose program started again
//   keys    "player" 1 or 2, "events" [{"at","key","down"}], "upTo": the
//           sender sends no further event of that player stamped at or
//           before upTo
//   ping    "id", "now" (the sender's virtual now); answered by a pong with
//           the same id and the answerer's now, and "held" (only when not
//           0): how long the ping waited at the answerer before it was
//           answered, real nanoseconds, so that the round trip is the link's
//   hash    "at", "mark" ("second" or "end"), "hash" (16 hex digits): the run
//           at a confirmed place (the first place at or after a whole virtual
//           second, or a game end at that time)
//   bye     "reason", "at": the session ends; the sender's replay stops at
//           "at", and so does the receiver's; "fault" true (only then
//           written) when it ends on a fault (the games differ, a message
//           that cannot be taken, a friend who did not come back)
//   pause, resume   the game stands still, and goes on
//   log     like keys, for either player, "last" true on the last chunk: the
//           event log sent again over a new link, so that a peer that lost
//           messages (or all it knew) catches up; "yours" true (only then
//           written): the receiver's own player's events as the sender has
//           them, which a receiver that still knows them checks against
//           its own and one started again takes as its past
//
// Reading is strict: anything else is a MessageError, whose what() is one
// line a player can read.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"
#include "platform/virtual_clock.h"
#include "run/key_event.h"

namespace net {

using platform::Nanoseconds;

inline constexpr int messageVersion = 1;
// The longest message either side sends or takes, in bytes.
inline constexpr std::size_t maxMessageBytes = 32 * 1024;
// The most events one keys or log message holds.
inline constexpr std::size_t maxEventsPerMessage = 256;
inline constexpr std::size_t maxReasonBytes = 200;

// Player 1 is the host (the arrows, the keypad), player 2 the joiner (A, D).
enum class Player : std::uint8_t { One = 1, Two = 2 };

// Whether the player may send the key: player 1 the arrows, the keypad's
// 8 4 6 2, Enter and Esc; player 2 A, D, the arrows, Enter and Esc.
bool maySend(Player player, platform::Key key);

struct Start {
  std::int64_t clock = 0;
  std::uint32_t seed = 0;
  bool rejoin = false;
  // The same game, whether it begins or goes on.
  bool sameGame(const Start& other) const { return clock == other.clock && seed == other.seed; }
  bool operator==(const Start&) const = default;
};

struct Keys {
  Player player = Player::One;
  std::vector<run::KeyEvent> events;  // strictly increasing stamps
  Nanoseconds upTo = 0;               // at or after the last event
  bool operator==(const Keys&) const = default;
};

struct Ping {
  std::uint64_t id = 0;
  Nanoseconds now = 0;
  bool operator==(const Ping&) const = default;
};

struct Pong {
  std::uint64_t id = 0;
  Nanoseconds now = 0;
  Nanoseconds held = 0;
  bool operator==(const Pong&) const = default;
};

enum class MarkKind : std::uint8_t { Second, GameEnd };

struct Hash {
  Nanoseconds at = 0;
  MarkKind mark = MarkKind::Second;
  std::uint64_t hash = 0;
  bool operator==(const Hash&) const = default;
};

struct Bye {
  std::string reason;
  Nanoseconds at = 0;
  bool fault = false;
  bool operator==(const Bye&) const = default;
};

struct Pause {
  bool operator==(const Pause&) const = default;
};

struct Resume {
  bool operator==(const Resume&) const = default;
};

struct Log {
  Keys keys;
  bool last = false;
  bool yours = false;
  bool operator==(const Log&) const = default;
};

using Message = std::variant<Start, Keys, Ping, Pong, Hash, Bye, Pause, Resume, Log>;

class MessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message as the one line of JSON text that goes on the link.
std::string encode(const Message& message);

// The message a text holds; throws MessageError when it is not one: not
// JSON, too long, another version, an unknown type, a field missing, of the
// wrong type or out of range, one more than the type has, events out of
// order or after upTo, a key the player may not send.
Message decode(std::string_view text);

}  // namespace net

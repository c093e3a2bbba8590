#pragma once
// The messages of the connection itself, before and around a game's own:
// the same with the relay and with a game that listens itself.
//   client: {"v":1,"t":"hello","role":"host"}             (relay only)
//   server: {"v":1,"t":"session","code":"XXXXX-XXXXX"}
//   client: {"v":1,"t":"hello","role":"host","code":"..."}   (relay only: takes
//           back the host's seat while it is away, a host's program started
//           again; answered by the session, then paired)
//   client: {"v":1,"t":"hello","role":"join","code":"..."}   (also takes back
//           the joiner's seat while it is away: a joiner's program started again)
//   client: {"v":1,"t":"hello","role":"rejoin","code":"...","token":"..."}
//   server: {"v":1,"t":"paired","player":1|2,"token":"..."}
//   server: {"v":1,"t":"away"} / {"v":1,"t":"back"}      (the friend's connection)
//   server: {"v":1,"t":"refused","reason":"..."} or {"v":1,"t":"ended","reason":"..."}, then close

#include <stdexcept>
#include <string>

namespace wire {

inline constexpr int protocolVersion = 1;

enum class Role { Host, Join, Rejoin };

struct Hello {
  Role role = Role::Host;
  std::string code;   // canonical; empty for a host but one that comes back
  std::string token;  // a rejoin's only
};

// What a server answers, as the client reads it.
struct Reply {
  enum class Kind { Session, Paired, Away, Back, Refused, Ended, Other };
  Kind kind = Kind::Other;
  std::string code;    // Session
  int player = 0;      // Paired
  std::string token;   // Paired
  std::string reason;  // Refused, Ended
};

// A hello that cannot be taken, with the reason in a player's words.
class HelloError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string helloMessage(const Hello& hello);
// A client's first message; throws HelloError when it is no hello of this
// version ("v" exactly 1), or lacks the code or token its role needs.
Hello readHello(const std::string& message);

std::string sessionMessage(const std::string& shownCode);
std::string pairedMessage(int player, const std::string& token);
std::string awayMessage();
std::string backMessage();
std::string refusedMessage(const std::string& reason);
std::string endedMessage(const std::string& reason);
// A server's message as the client sees it; a game's own message is Other.
Reply readReply(const std::string& message);
// Whether a message's type belongs to the connection rather than the game, so
// that no peer may send it to the other.
bool isConnectionMessage(const std::string& type);

}  // namespace wire

#include "support/pairing_check.h"

#include <boost/asio/io_context.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "wire/code.h"
#include "wire/handshake.h"
#include "wire/pairing.h"

namespace robustness {
namespace {

using wire::Hello;
using wire::Reply;
using wire::Role;

constexpr std::size_t mostPeers = 16;
const std::string code = "ABCDEFGHJK";

struct Game;

// One connection to the pairing, which remembers what it was told.
class FakePeer : public wire::Peer {
 public:
  FakePeer(Game& game, std::size_t index) : game_(game), index_(index) {}
  void listen(OnMessage onMessage, OnGone onGone) override {
    onMessage_ = std::move(onMessage);
    onGone_ = std::move(onGone);
  }
  void deliver(std::string message) override;
  void finish(std::string lastMessage) override;

  // Sends a message, as the network hands it to the pairing.
  void send(const std::string& message) {
    if (const OnMessage handler = onMessage_) handler(message);
  }
  // The connection goes, lost or closed by the player.
  void go(bool closed) {
    if (closed_) return;
    closed_ = true;
    const OnGone handler = std::move(onGone_);
    onMessage_ = nullptr;
    onGone_ = nullptr;
    if (handler) handler({"gone", closed});
  }
  bool seated() const { return player_ != 0 && !closed_; }
  int player() const { return player_; }

 private:
  Game& game_;
  std::size_t index_;
  OnMessage onMessage_;
  OnGone onGone_;
  int player_ = 0;
  bool closed_ = false;
};

struct Game {
  boost::asio::io_context context;
  std::shared_ptr<wire::Pairing> pairing =
      std::make_shared<wire::Pairing>(context, code, wire::Limits{}, nullptr);
  std::vector<std::shared_ptr<FakePeer>> peers;
  std::vector<std::string> tokens;  // every token any peer heard
  std::optional<std::size_t> sender;
  std::optional<std::string> problem;

  void fault(std::string what) {
    if (!problem) problem = std::move(what);
  }
  std::shared_ptr<FakePeer> connect() {
    peers.push_back(std::make_shared<FakePeer>(*this, peers.size()));
    return peers.back();
  }
  // Peer `index` was given the seat of `player`.
  void seatedNow(std::size_t index, int player) {
    std::size_t seatedCount = 0;
    for (std::size_t other = 0; other < peers.size(); ++other) {
      if (!peers[other]->seated()) continue;
      ++seatedCount;
      if (other != index && peers[other]->player() == player)
        fault("player " + std::to_string(player) + "'s seat given while taken");
    }
    if (seatedCount > 2) fault(std::to_string(seatedCount) + " players seated");
  }
  // A game's message reached peer `index`: it must come from the other
  // seat, as that seat's own player.
  void passed(std::size_t index, const std::string& message) {
    const FakePeer& to = *peers[index];
    if (!to.seated()) fault("a message passed to a peer with no seat");
    if (!sender) {
      fault("a message passed that no peer sent");
      return;
    }
    const FakePeer& from = *peers[*sender];
    if (!from.seated() || from.player() != 3 - to.player()) {
      fault("a message passed from player " + std::to_string(from.player()) + " to player " +
            std::to_string(to.player()));
    }
    const nlohmann::json json = nlohmann::json::parse(message, nullptr, false);
    if (!json.is_object()) return;
    const bool yours = json.value("yours", false);
    if (json.contains("player") && json["player"] != from.player() && !yours)
      fault("a message passed as the other player: " + message);
  }
};

void FakePeer::deliver(std::string message) {
  if (closed_) {
    game_.fault("a message delivered to a peer after it went");
    return;
  }
  const Reply reply = wire::readReply(message);
  if (reply.kind == Reply::Kind::Paired) {
    if (reply.player != 1 && reply.player != 2) game_.fault("a seat that is none");
    player_ = reply.player;
    game_.tokens.push_back(reply.token);
    game_.seatedNow(index_, player_);
  } else if (reply.kind == Reply::Kind::Other) {
    game_.passed(index_, message);
  }
}

void FakePeer::finish(std::string) {
  closed_ = true;
  onMessage_ = nullptr;
  onGone_ = nullptr;
}

// The messages a player's program might send: its own keys, the other's,
// a log of the other's marked as the receiver's own, a start, a
// connection's message, a ping, text that is no message.
std::string messageOf(std::uint8_t kind, int player) {
  const std::string other = std::to_string(3 - player);
  switch (kind % 7) {
    case 0:
      return R"({"v":1,"t":"keys","player":)" + std::to_string(player) +
             R"(,"events":[],"upTo":5})";
    case 1:
      return R"({"v":1,"t":"keys","player":)" + other + R"(,"events":[],"upTo":5})";
    case 2:
      return R"({"v":1,"t":"log","player":)" + other +
             R"(,"events":[],"upTo":5,"last":true,"yours":true})";
    case 3:
      return R"({"v":1,"t":"start","clock":0,"seed":1})";
    case 4:
      return wire::pairedMessage(3 - player, "x");
    case 5:
      return R"({"v":1,"t":"ping","id":1,"now":0})";
    default:
      return "{";
  }
}

class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool empty() const { return at_ >= bytes_.size(); }
  std::uint8_t next() { return empty() ? 0 : bytes_[at_++]; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

void step(Game& game, Bytes& bytes) {
  const std::uint8_t op = bytes.next();
  const std::uint8_t arg = bytes.next();
  // The peer the argument picks, if any connected yet.
  const std::optional<std::size_t> chosen =
      game.peers.empty() ? std::nullopt : std::optional<std::size_t>(arg % game.peers.size());
  const bool room = game.peers.size() < mostPeers;
  switch (op % 6) {
    case 0:  // a join with the code
      if (room) game.pairing->admit(game.connect(), Hello{Role::Join, code, ""});
      break;
    case 1:  // a rejoin with a token some peer heard, or one nobody did
      if (room) {
        const std::string token = arg < 200 && !game.tokens.empty()
                                      ? game.tokens[arg % game.tokens.size()]
                                      : wire::randomToken();
        game.pairing->admit(game.connect(), Hello{Role::Rejoin, code, token});
      }
      break;
    case 2:  // a host that comes back with the code
      if (room) game.pairing->admit(game.connect(), Hello{Role::Host, code, ""});
      break;
    case 3:  // a message from a peer
      if (chosen) {
        FakePeer& peer = *game.peers[*chosen];
        game.sender = chosen;
        peer.send(messageOf(bytes.next(), peer.player() == 0 ? 1 : peer.player()));
        game.sender.reset();
      }
      break;
    case 4:  // a connection lost
      if (chosen) game.peers[*chosen]->go(false);
      break;
    default:  // a connection closed by its player
      if (chosen) game.peers[*chosen]->go(true);
      break;
  }
}

}  // namespace

std::optional<std::string> pairingProblem(std::span<const std::uint8_t> bytes) {
  Game game;
  Bytes input(bytes);
  // A host that begins the game at the relay, or one that comes back to a
  // game this pairing never saw (a game that listens itself).
  if (input.next() % 2 == 0) {
    game.pairing->seatHost(game.connect());
  } else {
    game.pairing->seatHostComingBack(game.connect());
  }
  while (!input.empty() && !game.problem && !game.pairing->ended()) step(game, input);
  game.pairing->end("over");
  return game.problem;
}

}  // namespace robustness

#pragma once
// One online game at a meeting point: two seats, the host's (player 1) and
// the joiner's (player 2). Once both are seated it passes each message to
// the other player after checking its sender and its rate; a player who
// loses its connection may come back with the seat's token within the
// rejoin time, and the friend hears when the player went and came back; one
// who closes the connection has left for good. Either seat, while away,
// may also be taken back with the code alone, as the first join needed
// only the code (the player's program started again): the joiner's by a
// join, the host's by a host that gives the code; a seat that is taken is
// never given to another. It ends when a player does
// not come back, when the game stands idle, or when nobody joins the host in
// time, telling whoever is still there why. Used on its io_context's thread
// only.

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "wire/handshake.h"
#include "wire/limits.h"
#include "wire/peer.h"
#include "wire/rate_limit.h"

namespace wire {

class Pairing : public std::enable_shared_from_this<Pairing> {
 public:
  using Clock = std::chrono::steady_clock;

  // A game with the given canonical code; onEnded runs once, when it ends.
  Pairing(boost::asio::io_context& context, std::string code, const Limits& limits,
          std::function<void()> onEnded);
  const std::string& code() const { return code_; }
  bool ended() const { return ended_; }
  // A host seated that nobody has joined yet.
  bool waiting() const { return !ended_ && !paired(); }
  // Counts each message passed from one player to the other there too.
  void countPassed(std::uint64_t& passed) { passed_ = &passed; }

  // Seats the host as player 1 and starts the clocks.
  void seatHost(const std::shared_ptr<Peer>& host);
  // Seats a host that comes back to a game this pairing never saw (a game
  // that listens itself, its program started again) and starts the clocks:
  // the joiner is away, and the seat it had is taken back by a rejoin with
  // any token, or a join, with the code.
  void seatHostComingBack(const std::shared_ptr<Peer>& host);
  // A join or rejoin hello with this game's code: seats the peer, or refuses it.
  void admit(const std::shared_ptr<Peer>& peer, const Hello& hello);
  // Ends the game now, telling whoever is there why.
  void end(const std::string& reason);

 private:
  struct Seat {
    std::shared_ptr<Peer> peer;
    std::string token;  // empty until the seat was first taken
    std::optional<RateLimit> rate;
    Clock::time_point goneAt;
  };

  Seat& seat(int player) { return seats_[static_cast<std::size_t>(player - 1)]; }
  Seat& friendOf(int player) { return seat(3 - player); }
  bool paired() const { return !seats_[1].token.empty(); }
  void sit(int player, const std::shared_ptr<Peer>& peer);
  void pair(const std::shared_ptr<Peer>& joiner);
  void rejoin(const std::shared_ptr<Peer>& peer, const std::string& token);
  // A player's seat taken back with the code alone, if away (a join to a
  // game that has its two players, or a host that gives its code).
  void takeBack(int player, const std::shared_ptr<Peer>& peer);
  // Seats the player again, who hears its seat's token; the friend hears
  // that it is back, or the player that the friend is away.
  void seatAgain(int player, const std::shared_ptr<Peer>& peer);
  void fromPlayer(int player, const Peer* sender, std::string message);
  // A player whose connection went; one that closed it left for good.
  void leave(int player, const Peer* leaver, bool forGood);
  void expel(int player, const std::string& reason);
  void watch();
  void checkClocks();

  std::string code_;
  Limits limits_;
  std::function<void()> onEnded_;
  std::array<Seat, 2> seats_;
  Clock::time_point createdAt_;
  Clock::time_point lastMessageAt_;
  boost::asio::steady_timer clocks_;
  bool ended_ = false;
  bool tokensUnknown_ = false;
  std::uint64_t* passed_ = nullptr;  // the joiner's token is one this pairing never gave
};

}  // namespace wire

#include "wire/pairing.h"

#include <algorithm>
#include <utility>

#include "wire/code.h"
#include "wire/sender_check.h"

namespace wire {

namespace {

// How often the clocks are looked at: a quarter of the shortest time they
// keep, so that nothing outstays its time by much.
Limits::Duration watchPeriod(const Limits& limits) {
  const Limits::Duration shortest = std::min({limits.idle, limits.hostAlone, limits.rejoin});
  return std::clamp<Limits::Duration>(shortest / 4, std::chrono::milliseconds(5),
                                      std::chrono::seconds(1));
}

}  // namespace

Pairing::Pairing(boost::asio::io_context& context, std::string code, const Limits& limits,
                 std::function<void()> onEnded)
    : code_(std::move(code)), limits_(limits), onEnded_(std::move(onEnded)), clocks_(context) {}

void Pairing::seatHost(const std::shared_ptr<Peer>& host) {
  createdAt_ = lastMessageAt_ = Clock::now();
  sit(1, host);
  watch();
}

void Pairing::seatHostComingBack(const std::shared_ptr<Peer>& host) {
  createdAt_ = lastMessageAt_ = Clock::now();
  for (Seat& each : seats_) each.token = randomToken();
  seat(2).goneAt = createdAt_;
  tokensUnknown_ = true;
  sit(1, host);
  host->deliver(pairedMessage(1, seat(1).token));
  host->deliver(awayMessage());
  watch();
}

void Pairing::admit(const std::shared_ptr<Peer>& peer, const Hello& hello) {
  checkClocks();
  if (ended_) {
    peer->finish(refusedMessage("no game with that code"));
  } else if (hello.role == Role::Join) {
    pair(peer);
  } else if (hello.role == Role::Rejoin) {
    rejoin(peer, hello.token);
  } else {
    takeBack(1, peer);
  }
}

void Pairing::end(const std::string& reason) {
  if (ended_) return;
  ended_ = true;
  clocks_.cancel();
  for (Seat& seat : seats_) {
    if (seat.peer) seat.peer->finish(endedMessage(reason));
    seat.peer = nullptr;
  }
  if (onEnded_) onEnded_();
}

void Pairing::sit(int player, const std::shared_ptr<Peer>& peer) {
  Seat& taken = seat(player);
  taken.peer = peer;
  taken.rate.emplace(limits_.messagesPerSecond, limits_.messageBurst, Clock::now());
  const std::weak_ptr<Pairing> weak = weak_from_this();
  const Peer* sitter = peer.get();
  peer->listen(
      [weak, player, sitter](std::string message) {
        if (const auto pairing = weak.lock())
          pairing->fromPlayer(player, sitter, std::move(message));
      },
      [weak, player, sitter](const Peer::Gone& gone) {
        if (const auto pairing = weak.lock()) pairing->leave(player, sitter, gone.closed);
      });
}

void Pairing::pair(const std::shared_ptr<Peer>& joiner) {
  if (paired()) {
    takeBack(2, joiner);
    return;
  }
  if (!seat(1).peer) {
    joiner->finish(refusedMessage("the host has left"));
    return;
  }
  for (Seat& each : seats_) each.token = randomToken();
  sit(2, joiner);
  lastMessageAt_ = Clock::now();
  // The joiner first: the host may answer at once with what it held back.
  for (int player = 2; player >= 1; --player)
    seat(player).peer->deliver(pairedMessage(player, seat(player).token));
}

void Pairing::rejoin(const std::shared_ptr<Peer>& peer, const std::string& token) {
  const auto mine = std::find_if(seats_.begin(), seats_.end(), [&](const Seat& each) {
    return !each.token.empty() && each.token == token;
  });
  if (mine == seats_.end()) {
    if (tokensUnknown_) {
      takeBack(2, peer);
    } else {
      peer->finish(refusedMessage("that seat is someone else's"));
    }
    return;
  }
  const int player = static_cast<int>(mine - seats_.begin()) + 1;
  Seat& other = friendOf(player);
  if (mine->peer) {
    // The old connection died unnoticed: the new one takes over, and the
    // friend hears of the gap so that nothing lost in it stays lost.
    mine->peer->finish(endedMessage("the game went on from another connection"));
    if (other.peer) other.peer->deliver(awayMessage());
  }
  seatAgain(player, peer);
}

void Pairing::takeBack(int player, const std::shared_ptr<Peer>& peer) {
  Seat& taken = seat(player);
  if (taken.peer || !paired()) {
    peer->finish(refusedMessage(player == 1 ? "that game has its host"
                                            : "that game has two players already"));
    return;
  }
  // A new token: the one the seat had before opens it no more.
  taken.token = randomToken();
  if (player == 2) tokensUnknown_ = false;
  // A host that comes back hears its code as the host that began did.
  if (player == 1) peer->deliver(sessionMessage(shownCode(code_)));
  seatAgain(player, peer);
}

void Pairing::seatAgain(int player, const std::shared_ptr<Peer>& peer) {
  sit(player, peer);
  peer->deliver(pairedMessage(player, seat(player).token));
  if (Seat& other = friendOf(player); other.peer) {
    other.peer->deliver(backMessage());
  } else {
    peer->deliver(awayMessage());
  }
}

void Pairing::fromPlayer(int player, const Peer* sender, std::string message) {
  Seat& from = seat(player);
  if (from.peer.get() != sender || ended_) return;
  const Clock::time_point now = Clock::now();
  if (!from.rate->take(now)) {
    expel(player, "too many messages");
    return;
  }
  if (const std::string fault = senderFault(message, player); !fault.empty()) {
    expel(player, fault);
    return;
  }
  lastMessageAt_ = now;
  // While the friend is away the message is dropped: the friend catches up
  // from the game's own log when it is back.
  if (Seat& to = friendOf(player); to.peer) {
    if (passed_) ++*passed_;
    to.peer->deliver(std::move(message));
  }
}

void Pairing::leave(int player, const Peer* leaver, bool forGood) {
  Seat& gone = seat(player);
  if (gone.peer.get() != leaver || ended_) return;
  gone.peer = nullptr;
  gone.goneAt = Clock::now();
  if (!paired()) {
    end("the host has left");
    return;
  }
  if (forGood) {
    end("the friend left");
    return;
  }
  // With both gone, either may still come back within the rejoin time.
  if (Seat& other = friendOf(player); other.peer) other.peer->deliver(awayMessage());
}

void Pairing::expel(int player, const std::string& reason) {
  const std::shared_ptr<Peer> expelled = seat(player).peer;
  expelled->finish(refusedMessage(reason));
  leave(player, expelled.get(), false);
}

void Pairing::watch() {
  clocks_.expires_after(watchPeriod(limits_));
  clocks_.async_wait([weak = weak_from_this()](boost::system::error_code error) {
    if (error) return;
    if (const auto pairing = weak.lock()) {
      pairing->checkClocks();
      if (!pairing->ended_) pairing->watch();
    }
  });
}

void Pairing::checkClocks() {
  if (ended_) return;
  const Clock::time_point now = Clock::now();
  if (!paired()) {
    if (now - createdAt_ > limits_.hostAlone) end("nobody joined in time");
    return;
  }
  for (const Seat& each : seats_) {
    if (!each.peer && now - each.goneAt > limits_.rejoin) {
      end("the friend left");
      return;
    }
  }
  if (now - lastMessageAt_ > limits_.idle) end("the game stood idle too long");
}

}  // namespace wire

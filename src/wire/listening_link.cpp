/*
 * Lets a game host itself by seating it at a pairing as if it were a connected peer. The
 * constructor builds the pairing and the doorway on the network thread, and the doorway's callback
 * admits joiners whose code matches. Messages the game sends are posted to that thread and go
 * through the seat to the pairing; what the pairing delivers lands in the mailbox, which the game
 * empties from its own thread.
 */
#include "wire/listening_link.h"

#include <boost/asio/post.hpp>
#include <deque>
#include <stdexcept>
#include <utility>

#include "wire/code.h"
#include "wire/doorway.h"
#include "wire/handshake.h"
#include "wire/pairing.h"
#include "wire/peer.h"

namespace wire {

// The listening game's own seat at its pairing, player 1: what the pairing
// delivers goes to the mailbox, what the game sends goes to the pairing once
// the friend has joined.
class HostSeat : public Peer {
 public:
  explicit HostSeat(std::shared_ptr<Mailbox> mailbox) : mailbox_(std::move(mailbox)) {}

  void listen(OnMessage onMessage, OnGone /*onGone: the game itself never goes*/) override {
    onMessage_ = std::move(onMessage);
  }

  void deliver(std::string message) override {
    const Reply reply = readReply(message);
    if (reply.kind == Reply::Kind::Paired) {
      // The player number is set and the held messages go out before the state reads Open, so a
      // game that sees Open finds its number already there.
      mailbox_->setPlayer(reply.player);
      open_ = true;
      while (!waiting_.empty()) {
        onMessage_(std::move(waiting_.front()));
        waiting_.pop_front();
      }
      mailbox_->setState(net::LinkState::Open);
    } else {
      mailbox_->arrive(std::move(message));
    }
  }

  void finish(std::string lastMessage) override {
    onMessage_ = nullptr;
    mailbox_->close(readReply(lastMessage).reason);
  }

  // A message from the game.
  void fromGame(std::string message) {
    // Messages are held until the paired message comes; once finish has cleared the callback of an
    // open seat, they are dropped.
    if (open_ && onMessage_) {
      onMessage_(std::move(message));
    } else if (!open_) {
      waiting_.push_back(std::move(message));
    }
  }

 private:
  std::shared_ptr<Mailbox> mailbox_;
  OnMessage onMessage_;
  std::deque<std::string> waiting_;
  bool open_ = false;
};

ListeningLink::ListeningLink(const std::string& address, std::uint16_t port, const Limits& limits,
                             const std::string& comingBackTo)
    : mailbox_(std::make_shared<Mailbox>()), seat_(std::make_shared<HostSeat>(mailbox_)) {
  const std::string shown = comingBackTo.empty() ? randomSessionCode() : shownCode(comingBackTo);
  mailbox_->setCode(shown);
  std::string failure;
  io_.runAndWait([&] {
    pairing_ = std::make_shared<Pairing>(io_.context(), *canonicalCode(shown), limits, [this] {
      if (doorway_) doorway_->close();
    });
    try {
      doorway_ = std::make_unique<Doorway>(
          io_.context(), listenEndpoint(address, port), limits.hello,
          [this](const std::shared_ptr<Connection>& joiner, const Hello& hello,
                 const boost::asio::ip::address&) {
            // Turning hosts away here means admit sees only join and rejoin hellos.
            if (hello.role == Role::Host) {
              joiner->finish(refusedMessage("this game hosts itself: join it"));
            } else if (hello.code != pairing_->code()) {
              joiner->finish(refusedMessage("no game with that code"));
            } else {
              pairing_->admit(joiner, hello);
            }
          });
    } catch (const std::exception& error) {
      // This runs on the network thread, so the error is carried out as text and thrown on the
      // caller's once runAndWait returns.
      failure = error.what();
      return;
    }
    port_ = doorway_->port();
    if (comingBackTo.empty()) {
      pairing_->seatHost(seat_);
    } else {
      pairing_->seatHostComingBack(seat_);
    }
  });
  if (!failure.empty()) throw std::runtime_error("cannot listen on " + address + ": " + failure);
}

ListeningLink::~ListeningLink() {
  // The doorway closes first so that nobody new is let in; end then tells the friend and closes
  // the doorway again through the pairing's callback, or does nothing if the game had already
  // ended.
  io_.runAndWait([this] {
    if (doorway_) doorway_->close();
    if (pairing_) pairing_->end("the friend left");
  });
  io_.stop();
}

void ListeningLink::send(std::string message) {
  boost::asio::post(io_.context(), [this, message = std::move(message)]() mutable {
    seat_->fromGame(std::move(message));
  });
}

std::vector<std::string> ListeningLink::receive() { return net::textsOf(mailbox_->takeArrived()); }
std::vector<net::Received> ListeningLink::receiveAged() { return mailbox_->takeArrived(); }
net::LinkState ListeningLink::state() const { return mailbox_->state(); }
std::string ListeningLink::closedReason() const { return mailbox_->closedReason(); }

}  // namespace wire

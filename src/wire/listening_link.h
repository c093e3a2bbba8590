#pragma once
// The link of a game that listens itself (kiemura --host without a relay):
// it listens on an address and port for one friend, who must give the game's
// session code (HOST:PORT/CODE), and is open once the friend has joined.
// The friend's messages are checked as the relay checks them; a friend who
// left may come back with the seat's token within the rejoin time, and the
// session reads {"v":1,"t":"away"} and {"v":1,"t":"back"} meanwhile. A host
// whose program started again listens with the game's code: the friend is
// away until its link, trying again, comes back to it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "wire/io_thread.h"
#include "wire/limits.h"
#include "wire/mailbox.h"

namespace wire {

class Doorway;
class Pairing;
class HostSeat;

class ListeningLink : public net::Link {
 public:
  // Listens at once (port 0: any free port); throws std::runtime_error with
  // the reason when it cannot. With `comingBackTo`, a canonical code, the
  // host comes back to that game; without, it opens a new one with a random code.
  ListeningLink(const std::string& address, std::uint16_t port, const Limits& limits = {},
                const std::string& comingBackTo = {});
  ~ListeningLink() override;
  ListeningLink(const ListeningLink&) = delete;
  ListeningLink& operator=(const ListeningLink&) = delete;

  void send(std::string message) override;
  std::vector<std::string> receive() override;
  std::vector<net::Received> receiveAged() override;
  net::LinkState state() const override;
  std::string closedReason() const override;
  // The port listened on.
  std::uint16_t port() const { return port_; }
  // The code the friend must give, as players see it (XXXXX-XXXXX).
  std::string sessionCode() const { return mailbox_->code(); }

 private:
  IoThread io_;  // first: the last to go, after everything that uses it
  std::shared_ptr<Mailbox> mailbox_;
  std::unique_ptr<Doorway> doorway_;
  std::shared_ptr<Pairing> pairing_;
  std::shared_ptr<HostSeat> seat_;
  std::uint16_t port_ = 0;
};

}  // namespace wire

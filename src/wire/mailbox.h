#pragma once
// What a link shares between the network thread and the game's: the
// messages that arrived (each stamped as it came), the link's state and why it closed, the session
// code, the player this side is and its seat's token. Every call takes the lock.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "net/link.h"

namespace wire {

class Mailbox {
 public:
  void arrive(std::string message);
  // What arrived since the last call, each with how long ago it came.
  std::vector<net::Received> takeArrived();
  void setState(net::LinkState state);
  // Closes with the reason; the first reason given stays.
  void close(const std::string& reason);
  net::LinkState state() const;
  std::string closedReason() const;
  void setCode(std::string shownCode);
  std::string code() const;
  void setPlayer(int player);
  int player() const;
  void setToken(std::string token);
  std::string token() const;

 private:
  mutable std::mutex mutex_;
  struct Arrived {
    std::string text;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Arrived> arrived_;
  net::LinkState state_ = net::LinkState::Connecting;
  std::string reason_;
  std::string code_;
  int player_ = 0;
  std::string token_;
};

}  // namespace wire

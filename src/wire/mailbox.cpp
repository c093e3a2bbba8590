/*
 * Guards everything with one mutex, held just long enough to move or copy a value. The network
 * side fills it and the game's side polls it, so neither waits long on the other.
 */
#include "wire/mailbox.h"

#include <utility>

namespace wire {

void Mailbox::arrive(std::string message) {
  // Stamped before the lock, so time spent waiting for it counts towards the message's age.
  const auto now = std::chrono::steady_clock::now();
  const std::lock_guard lock(mutex_);
  arrived_.push_back({std::move(message), now});
}

std::vector<net::Received> Mailbox::takeArrived() {
  std::vector<Arrived> arrived;
  {
    const std::lock_guard lock(mutex_);
    // The whole batch is swapped for an empty one, and the ages are worked out after the lock is
    // released.
    arrived = std::exchange(arrived_, {});
  }
  const auto now = std::chrono::steady_clock::now();
  std::vector<net::Received> aged;
  aged.reserve(arrived.size());
  for (Arrived& each : arrived) {
    // A message stamped at 10 ms and taken at 26 ms gets an age of 16,000,000 ns.
    aged.push_back({std::move(each.text),
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now - each.at).count()});
  }
  return aged;
}

void Mailbox::setState(net::LinkState state) {
  const std::lock_guard lock(mutex_);
  // Closed is final: a late Open cannot revive the link.
  if (state_ != net::LinkState::Closed) state_ = state;
}

void Mailbox::close(const std::string& reason) {
  const std::lock_guard lock(mutex_);
  if (state_ == net::LinkState::Closed) return;
  // State and reason change under the same lock, so whoever reads Closed then finds its reason.
  state_ = net::LinkState::Closed;
  reason_ = reason;
}

net::LinkState Mailbox::state() const {
  const std::lock_guard lock(mutex_);
  return state_;
}

std::string Mailbox::closedReason() const {
  const std::lock_guard lock(mutex_);
  return reason_;
}

void Mailbox::setCode(std::string shownCode) {
  const std::lock_guard lock(mutex_);
  code_ = std::move(shownCode);
}

std::string Mailbox::code() const {
  const std::lock_guard lock(mutex_);
  return code_;
}

void Mailbox::setPlayer(int player) {
  const std::lock_guard lock(mutex_);
  player_ = player;
}

int Mailbox::player() const {
  const std::lock_guard lock(mutex_);
  return player_;
}

void Mailbox::setToken(std::string token) {
  const std::lock_guard lock(mutex_);
  token_ = std::move(token);
}

std::string Mailbox::token() const {
  const std::lock_guard lock(mutex_);
  return token_;
}

}  // namespace wire

/*
 * Carries the game's messages over the page's socket, driven by update(), which hands each socket
 * event to the handshake and acts on its verdict. Messages for the session gather in arrived_
 * until receive() or receiveAged() empties it; outgoing ones gather in waiting_ while the
 * handshake is not open. A lost connection either sets retryAt_, which update() turns into a new
 * socket once due, or closes the link.
 */
#include "host/browser/page_link.h"

#include <algorithm>
#include <utility>

#include "host/browser/page.h"

namespace host::browser {

PageLink::PageLink(std::string url, wire::Hello hello)
    : url_(std::move(url)), handshake_(std::move(hello), wire::Limits{}.rejoin) {
  page::socketOpen(url_);
}

PageLink::~PageLink() { page::socketClose(); }

void PageLink::update() {
  // Closing the link ends the loop at once: events still queued behind it are not taken.
  while (state_ != net::LinkState::Closed) {
    std::optional<page::SocketEvent> event = page::takeSocketEvent();
    if (!event) break;
    switch (event->kind) {
      case page::SocketEvent::Kind::Opened:
        page::socketSend(handshake_.hello());
        break;
      case page::SocketEvent::Kind::Message:
        heard(std::move(event->text), event->time);
        break;
      case page::SocketEvent::Kind::Closed:
        afterGone(handshake_.gone(event->text, wire::ClientHandshake::Clock::now()), event->time);
        break;
    }
  }
  if (retryAt_ && wire::ClientHandshake::Clock::now() >= *retryAt_) {
    retryAt_.reset();
    page::socketOpen(url_);
  }
}

void PageLink::heard(std::string message, Nanoseconds at) {
  wire::ClientHandshake::Heard heard = handshake_.heard(std::move(message));
  if (heard.code) code_ = *heard.code;
  for (std::string& each : heard.forSession) arrived_.emplace_back(std::move(each), at);
  if (heard.opened) {
    // What was held back goes out oldest first, ahead of anything send() passes straight on
    // afterwards.
    while (!waiting_.empty()) {
      page::socketSend(waiting_.front());
      waiting_.pop_front();
    }
    state_ = net::LinkState::Open;
    ownLost_ = false;
  }
  if (heard.closed) closeWith(*heard.closed);
}

void PageLink::afterGone(const wire::ClientHandshake::Gone& gone, Nanoseconds at) {
  if (gone.away) {
    state_ = net::LinkState::Connecting;
    ownLost_ = true;
    arrived_.emplace_back(wire::awayMessage(), at);
  }
  if (gone.retry) {
    retryAt_ = wire::ClientHandshake::Clock::now() + wire::retryPause;
  } else {
    closeWith(gone.reason);
  }
}

void PageLink::closeWith(const std::string& reason) {
  state_ = net::LinkState::Closed;
  reason_ = reason;
  // arrived_ stays, so messages heard before the close can still be received; without retryAt_,
  // update() does not reopen the socket.
  waiting_.clear();
  retryAt_.reset();
  page::socketClose();
}

void PageLink::send(std::string message) {
  if (state_ == net::LinkState::Closed) return;
  if (handshake_.open()) {
    page::socketSend(message);
  } else {
    waiting_.push_back(std::move(message));
  }
}

std::vector<std::string> PageLink::receive() { return net::textsOf(receiveAged()); }

std::vector<net::Received> PageLink::receiveAged() {
  const Nanoseconds now = page::now();
  std::vector<net::Received> aged;
  aged.reserve(arrived_.size());
  // Emptying arrived_ here returns each message once. Heard at 5 ms and read at 12 ms, it is 7 ms
  // old; a stamp later than `now` gives 0.
  for (auto& [text, at] : std::exchange(arrived_, {}))
    aged.push_back({std::move(text), std::max<Nanoseconds>(0, now - at)});
  return aged;
}

}  // namespace host::browser

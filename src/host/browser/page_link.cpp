/*
 * Carries the game's messages over the page's socket, with the handshake deciding what each socket
 * event means. update drains the events: an opening sends the hello, a message goes through heard
 * into arrived_ for receive, and a loss goes to afterGone, which sets a retry time or closes. send
 * queues in waiting_ until the handshake is open. Closed is final: nothing is sent or retried
 * after it.
 */
#include "host/browser/page_link.h"

#include <utility>

#include "host/browser/page.h"

namespace host::browser {

PageLink::PageLink(std::string url, wire::Hello hello)
    : url_(std::move(url)), handshake_(std::move(hello), wire::Limits{}.rejoin) {
  page::socketOpen(url_);
}

PageLink::~PageLink() { page::socketClose(); }

void PageLink::update() {
  while (state_ != net::LinkState::Closed) {
    std::optional<page::SocketEvent> event = page::takeSocketEvent();
    if (!event) break;
    switch (event->kind) {
      case page::SocketEvent::Kind::Opened:
        // Said on each opening, so a retried connection introduces itself again too.
        page::socketSend(handshake_.hello());
        break;
      case page::SocketEvent::Kind::Message:
        heard(std::move(event->text));
        break;
      case page::SocketEvent::Kind::Closed:
        afterGone(handshake_.gone(event->text, wire::ClientHandshake::Clock::now()));
        break;
    }
  }
  if (retryAt_ && wire::ClientHandshake::Clock::now() >= *retryAt_) {
    // Cleared before opening, so one loss leads to one new attempt rather than one at each update.
    retryAt_.reset();
    page::socketOpen(url_);
  }
}

void PageLink::heard(std::string message) {
  wire::ClientHandshake::Heard heard = handshake_.heard(std::move(message));
  if (heard.code) code_ = *heard.code;
  for (std::string& each : heard.forSession) arrived_.push_back(std::move(each));
  if (heard.opened) {
    // Sent oldest first, before anything the session sends next.
    while (!waiting_.empty()) {
      page::socketSend(waiting_.front());
      waiting_.pop_front();
    }
    state_ = net::LinkState::Open;
  }
  // Done last, so messages that came with the closing still reach arrived_.
  if (heard.closed) closeWith(*heard.closed);
}

void PageLink::afterGone(const wire::ClientHandshake::Gone& gone) {
  if (gone.away) {
    state_ = net::LinkState::Connecting;
    arrived_.push_back(wire::awayMessage());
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
  // Unsent messages are dropped, but arrived_ stays for a last receive.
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

std::vector<std::string> PageLink::receive() { return std::exchange(arrived_, {}); }

}  // namespace host::browser

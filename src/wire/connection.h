#pragma once
// A WebSocket connection carrying whole text messages both ways: reads one
// message after another (none bigger than the message limit; a binary one
// is refused), writes its queue in order, and closes cleanly, a close the
// other side leaves unanswered given up within a second. A peer that does
// not read while its queue grows past its backlog is dropped as lost, so
// that it cannot make the other side hold its messages without end; so is
// one that sends WebSocket pings faster than a few a second. Used on its
// io_context's thread only.

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "wire/limits.h"
#include "wire/peer.h"
#include "wire/rate_limit.h"

namespace wire {

class Connection : public Peer, public std::enable_shared_from_this<Connection> {
 public:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  // A stream whose WebSocket handshake is done.
  explicit Connection(Stream stream);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // How much may wait to go out to this peer, and the budget it shares
  // with the other connections of its server (none: no budget).
  void limit(const Backlog& backlog, std::shared_ptr<BacklogBudget> budget);

  // The first call starts reading.
  void listen(OnMessage onMessage, OnGone onGone) override;
  void deliver(std::string message) override;
  void finish(std::string lastMessage) override;
  // Sends what is queued, then closes the connection cleanly: the other side
  // reads that this side left. onClosed runs once it is closed.
  void close(std::function<void()> onClosed);
  // Closes the socket at once, saying nothing.
  void drop();
  // Keeps the thing for as long as the connection lives.
  void keep(std::shared_ptr<void> thing) { kept_ = std::move(thing); }

 private:
  void read();
  void onRead(boost::beast::error_code error);
  void write();
  void onWrite(boost::beast::error_code error);
  void goneWith(const Gone& gone);
  // Whether a message of this size may join the queue.
  bool keepsUp(std::size_t bytes) const;
  void onControl(boost::beast::websocket::frame_type kind);
  // Closes the socket if the close handshake has not ended within a second.
  void giveUpClosingSoon();

  Stream stream_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> outgoing_;
  std::size_t outgoingBytes_ = 0;
  Backlog backlog_;
  std::shared_ptr<BacklogBudget> budget_;
  std::chrono::steady_clock::time_point lastWritten_;
  RateLimit pings_;
  std::shared_ptr<void> kept_;
  std::unique_ptr<boost::asio::steady_timer> closeTimer_;
  OnMessage onMessage_;
  OnGone onGone_;
  std::function<void()> onClosed_;
  bool reading_ = false;
  bool writing_ = false;
  bool finishing_ = false;
  bool gone_ = false;
};

// The WebSocket settings both sides use: text frames, the message limit,
// keep-alive pings so that a dead connection is noticed, no Nagle delay,
// and the time the opening and closing handshakes may take.
void configure(Connection::Stream& stream, bool server,
               std::chrono::steady_clock::duration handshakeTime);

}  // namespace wire

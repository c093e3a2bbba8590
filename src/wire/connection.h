#pragma once
// A WebSocket connection carrying whole text messages both ways: reads one
// message after another (none bigger than the message limit), writes its
// queue in order, and closes cleanly. A peer that reads nothing while its
// queue grows past the backlog limit is dropped as lost, so that it cannot
// make the other side hold its messages without end. Used on its
// io_context's thread only.

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "wire/peer.h"

namespace wire {

class Connection : public Peer, public std::enable_shared_from_this<Connection> {
 public:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  // A stream whose WebSocket handshake is done.
  explicit Connection(Stream stream);

  // The first call starts reading.
  void listen(OnMessage onMessage, OnGone onGone) override;
  void deliver(std::string message) override;
  void finish(std::string lastMessage) override;
  // Sends what is queued, then closes the connection cleanly: the other side
  // reads that this side left. onClosed runs once it is closed.
  void close(std::function<void()> onClosed);
  // Closes the socket at once, saying nothing.
  void drop();

 private:
  void read();
  void onRead(boost::beast::error_code error);
  void write();
  void onWrite(boost::beast::error_code error);
  void goneWith(const Gone& gone);

  Stream stream_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> outgoing_;
  std::size_t outgoingBytes_ = 0;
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

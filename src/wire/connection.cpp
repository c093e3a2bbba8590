#include "wire/connection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>
#include <utility>

#include "wire/handshake.h"

namespace wire {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

void configure(Connection::Stream& stream, bool server,
               std::chrono::steady_clock::duration handshakeTime) {
  beast::get_lowest_layer(stream).socket().set_option(boost::asio::ip::tcp::no_delay(true));
  // The TCP stream's own deadline would cut off a connection in use; the WebSocket timeouts below
  // take its place.
  beast::get_lowest_layer(stream).expires_never();
  websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(
      server ? beast::role_type::server : beast::role_type::client);
  // A connection that answers nothing, not even a ping, for this long is lost.
  timeout.idle_timeout = std::chrono::seconds(20);
  timeout.keep_alive_pings = true;
  timeout.handshake_timeout = handshakeTime;
  stream.set_option(timeout);
  stream.read_message_max(messageLimit);
  stream.text(true);
}

namespace {

using Clock = std::chrono::steady_clock;

// WebSocket pings a peer may send: a game's library sends one after ten
// seconds of quiet; a burst of them is no game's.
constexpr double pingsPerSecond = 2;
constexpr double pingBurst = 10;
// How long a close the other side does not answer is waited for.
constexpr auto closeTime = std::chrono::seconds(1);

}  // namespace

Connection::Connection(Stream stream)
    : stream_(std::move(stream)), pings_(pingsPerSecond, pingBurst, Clock::now()) {
  stream_.control_callback(
      [this](websocket::frame_type kind, beast::string_view) { onControl(kind); });
}

Connection::~Connection() {
  if (budget_) budget_->used -= outgoingBytes_;
}

void Connection::limit(const Backlog& backlog, std::shared_ptr<BacklogBudget> budget) {
  backlog_ = backlog;
  budget_ = std::move(budget);
  if (budget_) budget_->used += outgoingBytes_;
}

void Connection::listen(OnMessage onMessage, OnGone onGone) {
  onMessage_ = std::move(onMessage);
  onGone_ = std::move(onGone);
  // A later call just replaces the handlers: the read already pending delivers its message to the
  // new ones.
  if (!reading_ && !gone_) {
    reading_ = true;
    read();
  }
}

void Connection::deliver(std::string message) {
  if (gone_ || finishing_) return;
  if (!keepsUp(message.size())) {
    goneWith({"the connection was lost", false});
    return;
  }
  // A queue that was empty has not stalled: its time starts now.
  if (outgoing_.empty()) lastWritten_ = Clock::now();
  outgoingBytes_ += message.size();
  if (budget_) budget_->used += message.size();
  outgoing_.push_back(std::move(message));
  if (!writing_) write();
}

bool Connection::keepsUp(std::size_t bytes) const {
  if (outgoingBytes_ + bytes > backlog_.most) return false;
  if (outgoingBytes_ <= backlog_.stalled) return true;
  if (Clock::now() - lastWritten_ > backlog_.stallTime) return false;
  return !budget_ || budget_->used + bytes <= budget_->most;
}

void Connection::giveUpClosingSoon() {
  // A timer of its own rather than the WebSocket's handshake timeout, whose
  // expiry a read waiting behind the close does not expect.
  closeTimer_ = std::make_unique<boost::asio::steady_timer>(stream_.get_executor(), closeTime);
  closeTimer_->async_wait([weak = weak_from_this()](boost::system::error_code error) {
    const auto self = weak.lock();
    if (error || !self || self->gone_) return;
    beast::error_code ignored;
    beast::get_lowest_layer(self->stream_).socket().close(ignored);
  });
}

void Connection::onControl(websocket::frame_type kind) {
  if (kind != websocket::frame_type::ping || pings_.take(Clock::now())) return;
  goneWith({"too many messages", false});
}

void Connection::finish(std::string lastMessage) {
  if (gone_ || finishing_) return;
  outgoingBytes_ += lastMessage.size();
  if (budget_) budget_->used += lastMessage.size();
  outgoing_.push_back(std::move(lastMessage));
  finishing_ = true;
  onMessage_ = nullptr;
  onGone_ = nullptr;
  if (!writing_) write();
}

void Connection::close(std::function<void()> onClosed) {
  if (gone_ || finishing_) {
    // Answered at once, so that a caller waiting for onClosed is not left hanging.
    if (onClosed) onClosed();
    return;
  }
  finishing_ = true;
  onClosed_ = std::move(onClosed);
  onMessage_ = nullptr;
  onGone_ = nullptr;
  if (!writing_) write();
}

void Connection::drop() {
  onMessage_ = nullptr;
  onGone_ = nullptr;
  // The aborted read and write still complete, with an error; goneWith then sees gone_ and
  // returns.
  gone_ = true;
  beast::error_code ignored;
  beast::get_lowest_layer(stream_).socket().close(ignored);
}

void Connection::read() {
  stream_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    self->onRead(error);
  });
}

void Connection::onRead(beast::error_code error) {
  if (error) {
    if (error == websocket::error::message_too_big) {
      goneWith({"a message was too big", false});
    } else if (error == websocket::error::closed) {
      goneWith({"the connection was closed", true});
    } else {
      goneWith({"the connection was lost", false});
    }
    return;
  }
  if (!stream_.got_text()) {
    // Refused, and the side listening hears that the peer went.
    const OnGone onGone = onGone_;
    finish(refusedMessage("a message was not text"));
    if (onGone) onGone({"a message was not text", false});
    return;
  }
  std::string message = beast::buffers_to_string(buffer_.data());
  buffer_.consume(buffer_.size());
  // A copy: the handler may hand the connection on to another one.
  if (const OnMessage handler = onMessage_) handler(std::move(message));
  if (!gone_) read();
}

void Connection::write() {
  if (outgoing_.empty()) {
    if (finishing_) {
      writing_ = true;
      giveUpClosingSoon();
      stream_.async_close(websocket::close_code::normal,
                          [self = shared_from_this()](beast::error_code) {
                            self->gone_ = true;
                            if (const std::function<void()> onClosed = std::move(self->onClosed_))
                              onClosed();
                          });
    }
    return;
  }
  writing_ = true;
  stream_.async_write(
      boost::asio::buffer(outgoing_.front()),
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->onWrite(error); });
}

void Connection::onWrite(beast::error_code error) {
  writing_ = false;
  if (error) {
    goneWith({"the connection was lost", false});
    return;
  }
  lastWritten_ = Clock::now();
  outgoingBytes_ -= outgoing_.front().size();
  if (budget_) budget_->used -= outgoing_.front().size();
  outgoing_.pop_front();
  write();
}

void Connection::goneWith(const Gone& gone) {
  if (gone_) return;
  // The queue stays as it is: a write in flight may still hold its front.
  gone_ = true;
  // Moved to a local and called last, when the state is settled, because the handler may let go of
  // this connection.
  const OnGone onGone = std::move(onGone_);
  onMessage_ = nullptr;
  onGone_ = nullptr;
  beast::error_code ignored;
  beast::get_lowest_layer(stream_).socket().close(ignored);
  if (const std::function<void()> onClosed = std::move(onClosed_)) onClosed();
  if (onGone) onGone(gone);
}

}  // namespace wire

/*
 * Takes each new socket through a WebSocket handshake and then waits for one message, which must
 * be a hello. The next accept starts without waiting for that, so a slow connection holds up no
 * other. A connection that passes goes to onHello_, which takes it over by calling listen with
 * handlers of its own.
 */
#include "wire/doorway.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <utility>

namespace wire {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;

Doorway::Doorway(asio::io_context& context, const Tcp::endpoint& where, Limits::Duration helloWait,
                 OnHello onHello)
    : context_(context),
      acceptor_(context, where),
      pause_(context),
      helloWait_(helloWait),
      onHello_(std::move(onHello)) {
  port_ = acceptor_.local_endpoint().port();
  accept();
}

void Doorway::close() {
  pause_.cancel();
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

void Doorway::accept() {
  acceptor_.async_accept([this](boost::system::error_code error, Tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (!error) {
      handshake(std::move(socket));
      accept();
      return;
    }
    // Out of sockets, most likely: a pause rather than a spin until some close.
    pause_.expires_after(std::chrono::milliseconds(100));
    pause_.async_wait([this](boost::system::error_code pauseError) {
      // close may come when the pause has already expired but this handler has not yet run, so the
      // error alone does not tell.
      if (!pauseError && acceptor_.is_open()) accept();
    });
  });
}

void Doorway::handshake(Tcp::socket socket) {
  auto stream = std::make_shared<Connection::Stream>(std::move(socket));
  // The hello wait is counted twice, here for the handshake and again in greet: with 10 seconds, a
  // connection may take nearly 20 in all.
  configure(*stream, true, helloWait_);
  stream->async_accept([this, stream](boost::beast::error_code error) {
    if (error) return;
    greet(std::make_shared<Connection>(std::move(*stream)));
  });
}

void Doorway::greet(const std::shared_ptr<Connection>& connection) {
  auto timer = std::make_shared<asio::steady_timer>(context_, helloWait_);
  // Weak, because the connection stores the handlers below: a shared pointer in them would keep it
  // alive through itself.
  const std::weak_ptr<Connection> weak = connection;
  timer->async_wait([weak](boost::system::error_code error) {
    if (error) return;
    if (const auto silent = weak.lock()) silent->drop();
  });
  connection->listen(
      [this, weak, timer](const std::string& message) {
        timer->cancel();
        const auto said = weak.lock();
        if (!said) return;
        const std::optional<Hello> hello = readHello(message);
        if (!hello) {
          said->finish(refusedMessage("the other side speaks another version of the game"));
          return;
        }
        onHello_(said, *hello);
      },
      [timer](const Peer::Gone&) { timer->cancel(); });
}

Tcp::endpoint listenEndpoint(const std::string& address, std::uint16_t port) {
  // Names are not looked up: make_address throws on text that is no numeric address.
  return {asio::ip::make_address(address), port};
}

}  // namespace wire

/*
 * Carries TCP connections between clients and a server port on the local machine, and can break
 * them on demand. Each accepted client gets its own socket to the server and two pumps, one for
 * each direction. The work on the sockets goes through io_: handlers keep a connection alive,
 * while State holds only weak pointers for cutting it. After cut() new clients are still accepted;
 * after shut() they are not.
 */
#include "wire/cutting_proxy.h"

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

namespace wire::test {

namespace asio = boost::asio;
using Tcp = asio::ip::tcp;

namespace {

// One carried connection: the client's socket and the server's.
struct Carried {
  explicit Carried(asio::io_context& context) : client(context), server(context) {}
  Tcp::socket client;
  Tcp::socket server;
};

// Copies what one socket reads to the other until either closes.
void pump(const std::shared_ptr<Carried>& carried, Tcp::socket& from, Tcp::socket& to) {
  // The handlers share the buffer and the connection, so both outlive this call and the socket
  // references stay valid.
  auto buffer = std::make_shared<std::array<char, 16384>>();
  from.async_read_some(
      asio::buffer(*buffer),
      [carried, buffer, &from, &to](boost::system::error_code error, std::size_t bytes) {
        if (error) {
          boost::system::error_code ignored;
          // Closing the other socket also ends the opposite pump's pending read, whose handler
          // then closes this side.
          to.close(ignored);
          return;
        }
        asio::async_write(
            to, asio::buffer(*buffer, bytes),
            [carried, buffer, &from, &to](boost::system::error_code writeError, std::size_t) {
              // The next read waits until the write is done, because both use the same buffer;
              // this also keeps the bytes in order.
              if (!writeError) pump(carried, from, to);
            });
      });
}

}  // namespace

struct CuttingProxy::State {
  explicit State(asio::io_context& context)
      : context(context), acceptor(context, {asio::ip::make_address("127.0.0.1"), 0}) {}
  asio::io_context& context;
  Tcp::acceptor acceptor;
  std::uint16_t serverPort = 0;
  std::vector<std::weak_ptr<Carried>> carried;

  void accept() {
    auto next = std::make_shared<Carried>(context);
    acceptor.async_accept(next->client, [this, next](boost::system::error_code error) {
      // Closing the acceptor ends the pending accept with an error, and returning here stops the
      // chain of accepts.
      if (error) return;
      carried.push_back(next);
      next->server.async_connect({asio::ip::make_address("127.0.0.1"), serverPort},
                                 [next](boost::system::error_code connectError) {
                                   // If the server can't be reached, the last reference goes with
                                   // this handler, and the client's socket closes with it.
                                   if (connectError) return;
                                   pump(next, next->client, next->server);
                                   pump(next, next->server, next->client);
                                 });
      accept();
    });
  }
};

CuttingProxy::CuttingProxy(std::uint16_t serverPort) {
  io_.runAndWait([&] {
    state_ = std::make_shared<State>(io_.context());
    state_->serverPort = serverPort;
    port_ = state_->acceptor.local_endpoint().port();
    state_->accept();
  });
}

CuttingProxy::~CuttingProxy() {
  // The cut runs through io_, so it has to come before the stop.
  cut();
  io_.stop();
}

void CuttingProxy::cut() {
  io_.runAndWait([this] {
    for (const auto& weak : state_->carried) {
      // A connection that has already ended no longer locks and is skipped.
      if (const auto carried = weak.lock()) {
        boost::system::error_code ignored;
        carried->client.close(ignored);
        carried->server.close(ignored);
      }
    }
    state_->carried.clear();
  });
}

void CuttingProxy::shut() {
  io_.runAndWait([this] {
    boost::system::error_code ignored;
    // The acceptor closes before the cut, so that no client can connect anew once its connection
    // has been broken.
    state_->acceptor.close(ignored);
  });
  cut();
}

}  // namespace wire::test

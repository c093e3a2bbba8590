/*
 * Takes each TCP connection through a chain of asynchronous steps: accept, read one HTTP request,
 * then either answer it plainly or upgrade to a WebSocket and wait for a hello, which goes to
 * onHello_. The admission is decided at the start and carried along the chain, so that a refusal
 * can be told to the client once there is a WebSocket to say it on. The handlers hold the stream
 * and the request by shared pointer, and a step that just returns lets go of them and so of the
 * socket. They hold the Doorway itself as a bare `this`.
 */
#include "wire/doorway.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <utility>

namespace wire {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;

namespace {

// An upgrade request is a few hundred bytes; nothing more is read.
constexpr std::uint32_t requestHeaderLimit = 8 * 1024;

// The plain answer to a request that asks no upgrade.
http::response<http::string_body> plainAnswer(const http::request<http::empty_body>& request,
                                              const asio::ip::address& from,
                                              const DoorRules& rules) {
  http::response<http::string_body> answer;
  answer.version(request.version());
  answer.keep_alive(false);
  answer.set(http::field::content_type, "text/plain");
  const beast::string_view target = request.target();
  // The target is compared whole, so "/health?x=1" is not found. A door whose rules give no
  // healthy function counts as healthy.
  if (request.method() == http::verb::get && target == "/health") {
    const bool healthy = !rules.healthy || rules.healthy();
    answer.result(healthy ? http::status::ok : http::status::service_unavailable);
    answer.body() = healthy ? "ok\n" : "draining\n";
  } else if (request.method() == http::verb::get && target == "/counters" && rules.counters &&
             from.is_loopback()) {
    // From any address but loopback, or with no counters function, the same path falls through to
    // the not-found answer below.
    answer.result(http::status::ok);
    answer.set(http::field::content_type, "application/json");
    answer.body() = rules.counters() + "\n";
  } else {
    answer.result(http::status::not_found);
    answer.body() = "this is a Kiemura relay: play through it with kiemura --relay\n";
  }
  // Sets Content-Length from the body, so it comes after every branch has filled it.
  answer.prepare_payload();
  return answer;
}

}  // namespace

// The buffer and the parser of one request, kept on the heap together because the read goes on
// using both after readRequest has returned.
struct Doorway::Request {
  beast::flat_buffer buffer;
  http::request_parser<http::empty_body> parser;
};

Doorway::Doorway(asio::io_context& context, const Tcp::endpoint& where, Limits::Duration helloWait,
                 OnHello onHello, DoorRules rules)
    : context_(context),
      acceptor_(context, where),
      pause_(context),
      helloWait_(helloWait),
      onHello_(std::move(onHello)),
      rules_(std::move(rules)) {
  // Asked of the acceptor rather than taken from `where`, whose port may be 0.
  port_ = acceptor_.local_endpoint().port();
  accept();
}

// Ends a pending pause and a pending accept with an error, so neither handler starts another
// accept. Connections already taken in go on.
void Doorway::close() {
  pause_.cancel();
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

void Doorway::accept() {
  acceptor_.async_accept([this](boost::system::error_code error, Tcp::socket socket) {
    // An accept that had succeeded before close() ran may still deliver its socket afterwards; the
    // is_open check turns that one away too.
    if (error == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (!error) {
      readRequest(std::move(socket));
      accept();
      return;
    }
    // Out of sockets, most likely: a pause rather than a spin until some close.
    pause_.expires_after(std::chrono::milliseconds(100));
    // Cancelling does not reach a wait that has already expired and is only queued, hence the
    // second look at the acceptor.
    pause_.async_wait([this](boost::system::error_code pauseError) {
      if (!pauseError && acceptor_.is_open()) accept();
    });
  });
}

void Doorway::readRequest(Tcp::socket socket) {
  boost::system::error_code error;
  // The peer may be gone already; the form that takes an error code keeps that from throwing out
  // of the accept handler.
  const asio::ip::address from = socket.remote_endpoint(error).address();
  if (error) return;
  Admission admission;
  // Asked before a byte is read, so the ticket is held while the request is still arriving.
  // Without an admit function the Admission stays empty, which lets the connection in.
  if (rules_.admit) admission = rules_.admit(from);
  auto stream = std::make_shared<Connection::Stream>(std::move(socket));
  configure(*stream, true, helloWait_);
  auto request = std::make_shared<Request>();
  request->parser.header_limit(requestHeaderLimit);
  // A request that announces a body ends the read with an error and gets no answer.
  request->parser.body_limit(0);
  // Must follow configure(), which switches this deadline off. It covers the request and, as
  // nothing resets it, the plain answer as well.
  beast::get_lowest_layer(*stream).expires_after(helloWait_);
  http::async_read(
      stream->next_layer(), request->buffer, request->parser,
      [this, stream, request, from, admission](beast::error_code readError, std::size_t) {
        if (readError) return;
        const http::request<http::empty_body>& asked = request->parser.get();
        if (!beast::websocket::is_upgrade(asked)) {
          auto answer =
              std::make_shared<http::response<http::string_body>>(plainAnswer(asked, from, rules_));
          http::async_write(stream->next_layer(), *answer,
                            [stream, answer](beast::error_code, std::size_t) {
                              beast::error_code ignored;
                              beast::get_lowest_layer(*stream).socket().shutdown(
                                  Tcp::socket::shutdown_both, ignored);
                            });
          return;
        }
        upgrade(stream, from, request, admission);
      });
}

void Doorway::upgrade(const std::shared_ptr<Connection::Stream>& stream,
                      const asio::ip::address& from, const std::shared_ptr<Request>& request,
                      const Admission& admission) {
  // The WebSocket's own timeouts from here on.
  beast::get_lowest_layer(*stream).expires_never();
  // The request is off the socket already, so it is handed over parsed; the handler's copy of the
  // pointer keeps it alive until the upgrade is done.
  stream->async_accept(request->parser.get(),
                       [this, stream, request, from, admission](beast::error_code error) {
                         if (error) return;
                         // The stream is moved out: from here on the Connection owns the socket
                         // and the shared stream is an empty shell.
                         auto connection = std::make_shared<Connection>(std::move(*stream));
                         connection->limit(rules_.backlog, rules_.budget);
                         connection->keep(admission.ticket);
                         // The reason travels as a WebSocket message, so it has to wait for the
                         // upgrade. finish() sends it and then closes, and its own handlers keep
                         // the connection alive meanwhile.
                         if (!admission.refusal.empty()) {
                           connection->finish(refusedMessage(admission.refusal));
                           return;
                         }
                         greet(connection, from);
                       });
}

// Starts a fresh helloWait_ for the first message, apart from the time the request had. The
// handlers are stored inside the connection, so they refer to it weakly: a shared pointer there
// would make a cycle and the connection would never be freed.
void Doorway::greet(const std::shared_ptr<Connection>& connection, const asio::ip::address& from) {
  auto timer = std::make_shared<asio::steady_timer>(context_, helloWait_);
  const std::weak_ptr<Connection> weak = connection;
  timer->async_wait([weak](boost::system::error_code error) {
    if (error) return;
    if (const auto silent = weak.lock()) silent->drop();
  });
  connection->listen(
      [this, weak, timer, from](const std::string& message) {
        timer->cancel();
        const auto said = weak.lock();
        if (!said) return;
        Hello hello;
        try {
          hello = readHello(message);
        } catch (const HelloError& error) {
          said->finish(refusedMessage(error.what()));
          return;
        }
        // These handlers stay in place until the receiver calls listen() with its own; without
        // that, the next message would be read as a hello too.
        onHello_(said, hello, from);
      },
      [timer](const Peer::Gone&) { timer->cancel(); });
}

// Host names are not looked up: anything but a numeric address makes make_address throw
// boost::system::system_error.
Tcp::endpoint listenEndpoint(const std::string& address, std::uint16_t port) {
  return {asio::ip::make_address(address), port};
}

}  // namespace wire

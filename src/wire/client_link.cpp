/*
 * Connects in steps, each started by the handler of the one before: look up the name, open the TCP
 * connection, do the WebSocket handshake, wrap the stream in a Connection and send the hello. From
 * then on messages and losses go through handshake_, whose answers decide what reaches the mailbox
 * and whether connect runs again. The reading methods take their results from the mailbox, while
 * send posts its work to the io context, where the handlers that use connection_ and waiting_ run.
 * Once closed_ is set, handlers that still arrive do nothing.
 */
#include "wire/client_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <utility>

namespace wire {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Tcp = asio::ip::tcp;

namespace {

// How long connecting may take.
constexpr auto connectTime = std::chrono::seconds(10);
// How long a leaving player waits for its connection to close cleanly.
constexpr auto leaveTime = std::chrono::seconds(1);

// Why a connection could not be made, in a player's words.
std::string connectFailure(const boost::system::error_code& error) {
  if (error == asio::error::connection_refused) return "connection refused";
  if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again) {
    return "the address was not found";
  }
  // Both the TCP deadline and the time limit of the WebSocket handshake arrive as this error.
  if (error == beast::error::timeout) return "the connection timed out";
  return "the connection failed";
}

}  // namespace

ClientLink::ClientLink(std::string host, std::string port, Hello hello, Limits::Duration rejoinTime)
    : host_(std::move(host)),
      port_(std::move(port)),
      handshake_(std::move(hello), rejoinTime),
      resolver_(io_.context()),
      retry_(io_.context()) {
  // By now even the members declared after retry_ are initialised, so the handler may run at once.
  asio::post(io_.context(), [this] { connect(); });
}

ClientLink::~ClientLink() {
  // The player leaves: the connection is closed cleanly, so that the friend
  // hears it at once rather than waiting out the rejoin time; a connection
  // that cannot say so in time is dropped.
  std::promise<void> said;
  io_.runAndWait([&] {
    // The cancelled handlers still run, with an error; closed_ keeps them from taking it for a
    // failed connection.
    closed_ = true;
    resolver_.cancel();
    retry_.cancel();
    if (connection_) {
      connection_->close([&said] { said.set_value(); });
    } else {
      said.set_value();
    }
  });
  // The close callback refers to said, so io_ is stopped while said still exists.
  said.get_future().wait_for(leaveTime);
  io_.stop();
}

void ClientLink::send(std::string message) {
  asio::post(io_.context(), [this, message = std::move(message)]() mutable {
    if (closed_) return;
    // An open handshake implies a connection_: it opens on a message that came through one, and
    // onLost ends both. Until then messages wait in the order they were sent.
    if (handshake_.open()) {
      connection_->deliver(std::move(message));
    } else {
      waiting_.push_back(std::move(message));
    }
  });
}

std::vector<std::string> ClientLink::receive() { return net::textsOf(mailbox_.takeArrived()); }
std::vector<net::Received> ClientLink::receiveAged() { return mailbox_.takeArrived(); }
net::LinkState ClientLink::state() const { return mailbox_.state(); }
std::string ClientLink::closedReason() const { return mailbox_.closedReason(); }
std::string ClientLink::sessionCode() const { return mailbox_.code(); }
int ClientLink::player() const { return mailbox_.player(); }
std::string ClientLink::token() const { return mailbox_.token(); }

void ClientLink::connect() {
  resolver_.async_resolve(
      host_, port_,
      [this](boost::system::error_code error, const Tcp::resolver::results_type& found) {
        if (closed_) return;
        if (error) {
          onConnectFailed(error);
          return;
        }
        auto stream = std::make_shared<Connection::Stream>(io_.context());
        // Limits the TCP connection, not the name lookup before it; configure lifts it again once
        // connected.
        beast::get_lowest_layer(*stream).expires_after(connectTime);
        beast::get_lowest_layer(*stream).async_connect(
            found, [this, stream](boost::system::error_code connectError, const Tcp::endpoint&) {
              if (closed_) return;
              if (connectError) {
                onConnectFailed(connectError);
                return;
              }
              onConnected(stream);
            });
      });
}

void ClientLink::onConnected(const std::shared_ptr<Connection::Stream>& stream) {
  configure(*stream, false, connectTime);
  stream->async_handshake(host_ + ":" + port_, "/", [this, stream](beast::error_code error) {
    if (closed_) return;
    if (error) {
      onConnectFailed(error);
      return;
    }
    // The socket now belongs to the Connection; stream is left moved-from. The handlers are set
    // before the hello goes out, so that its answer finds them.
    connection_ = std::make_shared<Connection>(std::move(*stream));
    connection_->listen([this](std::string message) { onMessage(std::move(message)); },
                        [this](const Peer::Gone& gone) { onLost(gone.reason); });
    connection_->deliver(handshake_.hello());
  });
}

void ClientLink::onMessage(std::string message) {
  ClientHandshake::Heard heard = handshake_.heard(std::move(message));
  if (heard.code) mailbox_.setCode(*heard.code);
  // Player and token are stored before the state turns Open, so that whoever sees Open can read
  // them.
  if (heard.opened) {
    mailbox_.setPlayer(handshake_.player());
    mailbox_.setToken(handshake_.token());
  }
  for (std::string& each : heard.forSession) mailbox_.arrive(std::move(each));
  if (heard.opened) {
    while (!waiting_.empty()) {
      connection_->deliver(std::move(waiting_.front()));
      waiting_.pop_front();
    }
    mailbox_.setState(net::LinkState::Open);
  }
  if (heard.closed) closeWith(*heard.closed);
}

void ClientLink::onLost(const std::string& reason) {
  connection_ = nullptr;
  if (closed_) return;
  // This is the exact text Connection::onRead passes, so the two must change together. The reason
  // matters before pairing; after it, gone does not use the one given here.
  afterGone(handshake_.gone(reason == "a message was too big" ? reason : "the connection was lost",
                            std::chrono::steady_clock::now()));
}

void ClientLink::onConnectFailed(const boost::system::error_code& error) {
  connection_ = nullptr;
  afterGone(handshake_.gone(connectFailure(error), std::chrono::steady_clock::now()));
}

void ClientLink::afterGone(const ClientHandshake::Gone& gone) {
  // Set for the first loss but not for the failed tries after it, so the session reads one away
  // for each time the link goes.
  if (gone.away) {
    mailbox_.setState(net::LinkState::Connecting);
    mailbox_.arrive(awayMessage());
  }
  if (gone.retry) {
    retryLater();
  } else {
    closeWith(gone.reason);
  }
}

void ClientLink::retryLater() {
  retry_.expires_after(retryPause);
  retry_.async_wait([this](boost::system::error_code error) {
    // A cancelled wait ends with an error and must not connect again.
    if (!error && !closed_) connect();
  });
}

void ClientLink::closeWith(const std::string& reason) {
  closed_ = true;
  waiting_.clear();
  // drop clears the connection's handlers, so no onLost follows. The pointer stays set, and a
  // later close in the destructor finds the connection gone and answers at once.
  if (connection_) connection_->drop();
  mailbox_.close(reason);
}

}  // namespace wire

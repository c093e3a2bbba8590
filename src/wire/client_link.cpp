#include "wire/client_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <utility>

#include "wire/code.h"

namespace wire {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Tcp = asio::ip::tcp;

namespace {

// How long connecting may take, and the pause between tries to come back.
constexpr auto connectTime = std::chrono::seconds(10);
constexpr auto retryPause = std::chrono::milliseconds(250);
// How long a leaving player waits for its connection to close cleanly.
constexpr auto leaveTime = std::chrono::seconds(1);

// Why a connection could not be made, in a player's words.
std::string connectFailure(const boost::system::error_code& error) {
  if (error == asio::error::connection_refused) return "connection refused";
  if (error == asio::error::host_not_found || error == asio::error::host_not_found_try_again) {
    return "the address was not found";
  }
  if (error == beast::error::timeout) return "the connection timed out";
  return "the connection failed";
}

}  // namespace

ClientLink::ClientLink(std::string host, std::string port, Hello hello, Limits::Duration rejoinTime)
    : host_(std::move(host)),
      port_(std::move(port)),
      hello_(std::move(hello)),
      rejoinTime_(rejoinTime),
      resolver_(io_.context()),
      retry_(io_.context()) {
  asio::post(io_.context(), [this] { connect(); });
}

ClientLink::~ClientLink() {
  // The player leaves: the connection is closed cleanly, so that the friend
  // hears it at once rather than waiting out the rejoin time; a connection
  // that cannot say so in time is dropped.
  std::promise<void> said;
  io_.runAndWait([&] {
    closed_ = true;
    resolver_.cancel();
    retry_.cancel();
    if (connection_) {
      connection_->close([&said] { said.set_value(); });
    } else {
      said.set_value();
    }
  });
  said.get_future().wait_for(leaveTime);
  io_.stop();
}

void ClientLink::send(std::string message) {
  asio::post(io_.context(), [this, message = std::move(message)]() mutable {
    if (closed_) return;
    if (open_) {
      connection_->deliver(std::move(message));
    } else {
      waiting_.push_back(std::move(message));
    }
  });
}

std::vector<std::string> ClientLink::receive() { return mailbox_.takeArrived(); }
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
    connection_ = std::make_shared<Connection>(std::move(*stream));
    connection_->listen([this](std::string message) { onMessage(std::move(message)); },
                        [this](const Peer::Gone& gone) { onLost(gone.reason); });
    connection_->deliver(helloMessage(hello_));
  });
}

void ClientLink::onMessage(std::string message) {
  const Reply reply = readReply(message);
  switch (reply.kind) {
    case Reply::Kind::Session:
      mailbox_.setCode(reply.code);
      hello_.code = canonicalCode(reply.code).value_or("");
      break;
    case Reply::Kind::Paired:
      // From now on a lost connection comes back to this seat.
      hello_ = Hello{Role::Rejoin, hello_.code, reply.token};
      mailbox_.setPlayer(reply.player);
      mailbox_.setToken(reply.token);
      if (lost_) mailbox_.arrive(backMessage());
      lost_ = false;
      open_ = true;
      while (!waiting_.empty()) {
        connection_->deliver(std::move(waiting_.front()));
        waiting_.pop_front();
      }
      mailbox_.setState(net::LinkState::Open);
      break;
    case Reply::Kind::Refused:
      // Refused on the way back: the game is over at the meeting point.
      closeWith(lost_ ? "the connection was lost" : reply.reason);
      break;
    case Reply::Kind::Ended:
      closeWith(reply.reason);
      break;
    case Reply::Kind::Away:
    case Reply::Kind::Back:
    case Reply::Kind::Other:
      if (open_) mailbox_.arrive(std::move(message));
      break;
  }
}

void ClientLink::onLost(const std::string& reason) {
  connection_ = nullptr;
  if (closed_) return;
  if (!open_ && !lost_) {
    closeWith(reason == "a message was too big" ? reason : "the connection was lost");
    return;
  }
  if (!lost_) {
    lost_ = true;
    lostAt_ = std::chrono::steady_clock::now();
    open_ = false;
    mailbox_.setState(net::LinkState::Connecting);
    mailbox_.arrive(awayMessage());
  }
  retryLater();
}

void ClientLink::onConnectFailed(const boost::system::error_code& error) {
  connection_ = nullptr;
  if (lost_) {
    retryLater();
  } else {
    closeWith(connectFailure(error));
  }
}

void ClientLink::retryLater() {
  if (std::chrono::steady_clock::now() - lostAt_ > rejoinTime_) {
    closeWith("the connection was lost");
    return;
  }
  retry_.expires_after(retryPause);
  retry_.async_wait([this](boost::system::error_code error) {
    if (!error && !closed_) connect();
  });
}

void ClientLink::closeWith(const std::string& reason) {
  closed_ = true;
  open_ = false;
  waiting_.clear();
  if (connection_) connection_->drop();
  mailbox_.close(reason);
}

}  // namespace wire

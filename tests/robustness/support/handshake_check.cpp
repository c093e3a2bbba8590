/*
 * Checks the handshake readers at two depths. One entry reads a text both as a hello and as a
 * server's reply, writes each result out as a message and compares what a second reading gives.
 * The other starts lower, passing raw bytes through an in-memory websocket server, and hands the
 * text message that emerges, if there is one, to the first.
 */
#include "support/handshake_check.h"

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "wire/code.h"
#include "wire/handshake.h"
#include "wire/limits.h"

namespace robustness {
namespace {

using wire::Hello;
using wire::Reply;
using wire::Role;

bool sameHello(const Hello& a, const Hello& b) {
  return a.role == b.role && a.code == b.code && a.token == b.token;
}

// Turns a refusal into an empty result, so that a hello the writer produced but the reader refuses
// shows up as a failed round trip instead of an exception.
std::optional<Hello> helloIn(const std::string& text) {
  try {
    return wire::readHello(text);
  } catch (const wire::HelloError& error) {
    return std::nullopt;
  }
}

std::optional<std::string> helloProblem(const std::string& text) {
  std::optional<Hello> hello;
  try {
    hello = wire::readHello(text);
  } catch (const wire::HelloError& error) {
    if (std::string_view(error.what()).empty()) return "a hello refused with no reason";
    return std::nullopt;
  }
  // Only a host may come without a code; for the other roles an empty code is a problem, and a
  // code that is present must already be canonical, whatever the role.
  if (hello->code.empty() ? hello->role != Role::Host
                          : wire::canonicalCode(hello->code) != hello->code)
    return "a hello read with the code \"" + hello->code + "\"";
  if (hello->role != Role::Rejoin && !hello->token.empty()) return "a token read for no rejoin";
  const std::string written = wire::helloMessage(*hello);
  const std::optional<Hello> again = helloIn(written);
  if (!again || !sameHello(*again, *hello)) return "a hello written back as another: " + written;
  return std::nullopt;
}

// The server's message that says what the reply read.
std::optional<std::string> writtenReply(const Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Session:
      return wire::sessionMessage(reply.code);
    case Reply::Kind::Paired:
      return wire::pairedMessage(reply.player, reply.token);
    case Reply::Kind::Away:
      return wire::awayMessage();
    case Reply::Kind::Back:
      return wire::backMessage();
    case Reply::Kind::Refused:
      return wire::refusedMessage(reply.reason);
    case Reply::Kind::Ended:
      return wire::endedMessage(reply.reason);
    case Reply::Kind::Other:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> replyProblem(const std::string& text) {
  const Reply reply = wire::readReply(text);
  const std::optional<std::string> written = writtenReply(reply);
  // A reply of kind Other has no message to write, so there is no round trip to compare.
  if (!written) return std::nullopt;
  const Reply again = wire::readReply(*written);
  if (again.kind != reply.kind || again.code != reply.code || again.player != reply.player ||
      again.token != reply.token || again.reason != reply.reason)
    return "a reply written back as another: " + *written;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> handshakeProblem(std::string_view text) {
  const std::string whole(text);
  if (auto problem = helloProblem(whole)) return problem;
  return replyProblem(whole);
}

std::optional<std::string> upgradeProblem(std::span<const std::uint8_t> bytes) {
  namespace beast = boost::beast;
  namespace websocket = beast::websocket;
  boost::asio::io_context context;
  beast::test::stream client(context);
  websocket::stream<beast::test::stream> server(context);
  server.next_layer().connect(client);
  server.read_message_max(wire::messageLimit);
  // The whole input is queued before the client closes, so the server reads these bytes first and
  // then meets the end of the stream. An unfinished request or frame thus ends in an error rather
  // than a read that waits for more.
  server.next_layer().append({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  client.close();
  beast::flat_buffer buffer;
  std::optional<std::string> message;
  bool accepted = false;
  server.async_accept([&](beast::error_code error) {
    if (error) return;
    accepted = true;
    // The read starts only once the upgrade has succeeded. Its handler refers to locals of this
    // function, which stay alive because the context runs to completion before the function
    // returns.
    server.async_read(buffer, [&](beast::error_code readError, std::size_t) {
      // Only a text message is read as a hello; the door refuses any other.
      if (!readError && server.got_text()) message = beast::buffers_to_string(buffer.data());
    });
  });
  context.run();
  // A failed upgrade, a failed read and a binary message all end here with no problem to report.
  if (!message) return std::nullopt;
  if (!accepted) return "a message read before the upgrade";
  if (message->size() > wire::messageLimit)
    return "a message of " + std::to_string(message->size()) + " bytes taken";
  return handshakeProblem(*message);
}

}  // namespace robustness

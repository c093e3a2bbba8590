/*
 * Decodes a text, encodes the result and decodes that again, reporting the first step that goes
 * wrong.
 */
#include "support/message_check.h"

#include "net/messages.h"

namespace robustness {

std::optional<std::string> messageProblem(std::string_view text) {
  net::Message message;
  try {
    message = net::decode(text);
  } catch (const net::MessageError& error) {
    const std::string_view what = error.what();
    if (what.empty() || what.find('\n') != std::string_view::npos)
      return "refused with no one-line reason: " + std::string(what);
    // A refusal with a one-line reason is a pass.
    return std::nullopt;
  }
  const std::string written = net::encode(message);
  try {
    // Messages are compared, not texts, so `written` may differ from `text`.
    if (!(net::decode(written) == message)) return "written back as another message: " + written;
  } catch (const net::MessageError& error) {
    // Here a refusal is a fault, since encode wrote this text itself.
    return "written back as text it refuses (" + std::string(error.what()) + "): " + written;
  }
  return std::nullopt;
}

}  // namespace robustness

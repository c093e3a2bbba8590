/*
 * Reads the text from its end towards its start: the code after the slash, then the port after the
 * last colon, and what is left is the host.
 */
#include "wire/address.h"

#include <charconv>

#include "wire/code.h"

namespace wire {
namespace {

bool isPort(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up all the text: 74x1, an empty port and 65536 fail.
  return error == std::errc{} && end == text.data() + text.size() && value <= 65535;
}

}  // namespace

std::optional<Address> readAddress(std::string_view text) {
  Address address;
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const auto code = canonicalCode(text.substr(slash + 1));
    if (!code) return std::nullopt;
    address.code = *code;
    text = text.substr(0, slash);
  }
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  if (host.front() == '[') {
    // Brackets need something between them; [::1]:7401 gives host ::1 and port 7401.
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    // Without brackets, ::1:7401 could end in a port or not.
    return std::nullopt;
  }
  if (!isPort(text.substr(colon + 1))) return std::nullopt;
  address.host = host;
  address.port = text.substr(colon + 1);
  return address;
}

}  // namespace wire

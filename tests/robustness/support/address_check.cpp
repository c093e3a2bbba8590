/*
 * Puts one text through the code reader, the address reader and the join reader in turn and
 * reports the first rule broken. Refusing a text is a fine outcome; only what a reader accepts is
 * judged, mostly by writing it out again and reading that back. The checks share no state, so each
 * problem follows from the text and the relay flag alone.
 */
#include "support/address_check.h"

#include <charconv>
#include <cstdint>

#include "wire/address.h"
#include "wire/code.h"
#include "wire/join_target.h"

namespace robustness {
namespace {

constexpr std::string_view crockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::optional<std::string> codeProblem(std::string_view text) {
  const auto code = wire::canonicalCode(text);
  if (!code) return std::nullopt;
  if (code->size() != wire::codeCharacters) return "a code of " + std::to_string(code->size());
  if (code->find_first_not_of(crockford) != std::string::npos)
    return "a code not canonical: " + *code;
  // Comparing with the optional itself means a canonical code that is then refused counts as a
  // problem too, not only one read as a different code.
  if (wire::canonicalCode(*code) != code) return "a canonical code read as another: " + *code;
  if (wire::canonicalCode(wire::shownCode(*code)) != code)
    return "a code as shown read as another: " + wire::shownCode(*code);
  return std::nullopt;
}

// Digits only, up to 65535: "0" and "65535" pass, while "", "+80", "80x" and "65536" do not. A
// number too large for 64 bits fails through the error from from_chars.
bool isPort(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() &&
         value <= 65535;
}

bool sameAddress(const wire::Address& a, const wire::Address& b) {
  return a.host == b.host && a.port == b.port && a.code == b.code;
}

// The address as a player would write it again.
std::string written(const wire::Address& address) {
  // A host with colons needs brackets, or its end would run into the port: "::1" with port 7401 is
  // written "[::1]:7401".
  const bool bracketed =
      address.host.find(':') != std::string::npos || address.host.starts_with('[');
  std::string text = bracketed ? "[" + address.host + "]" : address.host;
  text += ":" + address.port;
  if (!address.code.empty()) text += "/" + wire::shownCode(address.code);
  return text;
}

std::optional<std::string> readAddressProblem(std::string_view text) {
  const auto address = wire::readAddress(text);
  if (!address) return std::nullopt;
  if (address->host.empty()) return "an address without a host";
  if (!isPort(address->port)) return "an address with the port " + address->port;
  if (!address->code.empty() && wire::canonicalCode(address->code) != address->code)
    return "an address whose code is not canonical: " + address->code;
  const std::string again = written(*address);
  const auto reread = wire::readAddress(again);
  if (!reread || !sameAddress(*reread, *address))
    return "written back as another address: " + again;
  return std::nullopt;
}

std::optional<std::string> joinProblem(std::string_view text, bool withRelay) {
  std::optional<wire::Address> relay;
  if (withRelay) relay = wire::Address{"relay.example.org", "7401", ""};
  wire::Address target;
  try {
    target = wire::joinTarget(text, relay);
  } catch (const wire::JoinError& error) {
    if (std::string_view(error.what()).empty()) return "a join refused with no reason";
    return std::nullopt;
  }
  if (target.code.empty() || wire::canonicalCode(target.code) != target.code)
    return "a join without a canonical code: " + target.code;
  // A text that is a code by itself names no host, so the relay must supply host and port. Without
  // a relay the inner test is false, and any join made from a bare code is reported.
  if (wire::canonicalCode(text) &&
      !(relay && target.host == relay->host && target.port == relay->port))
    return "a bare code joined somewhere else than the relay: " + target.host;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> addressProblem(std::string_view text, bool withRelay) {
  if (auto problem = codeProblem(text)) return problem;
  if (auto problem = readAddressProblem(text)) return problem;
  return joinProblem(text, withRelay);
}

}  // namespace robustness

#include "wire/join.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <array>
#include <cstring>

#include "wire/code.h"

namespace wire {

Address joinTarget(std::string_view text, const std::optional<Address>& relay) {
  if (const auto code = canonicalCode(text)) {
    if (!relay) throw JoinError("a session code needs a relay to ask; or give HOST:PORT/CODE");
    Address target = *relay;
    target.code = *code;
    return target;
  }
  const auto address = readAddress(text);
  if (!address) throw JoinError("not a session code nor HOST:PORT/CODE");
  if (address->code.empty())
    throw JoinError("the friend's game also needs its code: HOST:PORT/CODE");
  return *address;
}

std::unique_ptr<ClientLink> joinLink(std::string_view text, const std::optional<Address>& relay) {
  const Address target = joinTarget(text, relay);
  return std::make_unique<ClientLink>(target.host, target.port, Hello{Role::Join, target.code, ""});
}

std::vector<std::string> shareableAddresses(std::uint16_t port, const std::string& shownCode) {
  std::vector<std::string> addresses;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return addresses;
  for (const ifaddrs* each = interfaces; each != nullptr; each = each->ifa_next) {
    if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET) continue;
    in_addr address{};
    std::memcpy(&address, &reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr,
                sizeof address);
    if ((ntohl(address.s_addr) >> 24) == 127) continue;  // this machine's own loopback
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_ntop(AF_INET, &address, text.data(), text.size()) == nullptr) continue;
    addresses.push_back(std::string(text.data()) + ":" + std::to_string(port) + "/" + shownCode);
  }
  freeifaddrs(interfaces);
  return addresses;
}

}  // namespace wire

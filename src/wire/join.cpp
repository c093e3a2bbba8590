/*
 * Turns a join text into a link, and this machine's interfaces into the texts a friend can join
 * with.
 */
#include "wire/join.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <array>
#include <cstring>

namespace wire {

std::unique_ptr<ClientLink> joinLink(std::string_view text, const std::optional<Address>& relay) {
  const Address target = joinTarget(text, relay);
  // The token stays empty, as a join proves itself with the code alone. A JoinError from
  // joinTarget leaves before any link is made.
  return std::make_unique<ClientLink>(target.host, target.port, Hello{Role::Join, target.code, ""});
}

std::vector<std::string> shareableAddresses(std::uint16_t port, const std::string& shownCode) {
  std::vector<std::string> addresses;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return addresses;
  for (const ifaddrs* each = interfaces; each != nullptr; each = each->ifa_next) {
    // An interface may have no address at all, so null is tested before the family is read.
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

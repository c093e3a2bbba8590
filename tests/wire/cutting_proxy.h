#pragma once
// A TCP proxy on 127.0.0.1 that passes bytes both ways between its clients
// and one server, and can cut every connection it carries at once: a
// network that drops, for the tests of coming back.

#include <cstdint>
#include <memory>
#include <vector>

#include "wire/io_thread.h"

namespace wire::test {

class CuttingProxy {
 public:
  explicit CuttingProxy(std::uint16_t serverPort);
  ~CuttingProxy();
  std::uint16_t port() const { return port_; }
  // Closes every connection now carried; new ones are carried again.
  void cut();
  // Cuts, and carries no new connection: the network is gone.
  void shut();

 private:
  struct State;
  IoThread io_;
  std::shared_ptr<State> state_;
  std::uint16_t port_ = 0;
};

}  // namespace wire::test

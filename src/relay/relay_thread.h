#pragma once
// A relay on a thread of its own, for a program that does other things
// meanwhile: the tests, the benchmarks, a local game of two headless peers.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "relay/relay.h"
#include "wire/io_thread.h"

namespace relay {

class RelayThread {
 public:
  // Listens at once; throws boost::system::system_error when it cannot.
  explicit RelayThread(const Settings& settings);
  ~RelayThread();
  RelayThread(const RelayThread&) = delete;
  RelayThread& operator=(const RelayThread&) = delete;

  std::uint16_t port() const { return port_; }
  // The games open now.
  std::size_t sessions();
  Counters counters();

 private:
  wire::IoThread io_;  // first: the last to go, after the relay
  std::optional<Relay> relay_;
  std::uint16_t port_ = 0;
};

}  // namespace relay

/*
 * Creates and later queries a relay through blocking calls onto its io thread, handing results
 * back in captured locals.
 */
#include "relay/relay_thread.h"

#include <exception>

namespace relay {

RelayThread::RelayThread(const Settings& settings) {
  // Carries a failure across threads: caught on the io thread, rethrown to the constructor's
  // caller.
  std::exception_ptr failure;
  io_.runAndWait([&] {
    try {
      relay_.emplace(io_.context(), settings);
      port_ = relay_->port();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

RelayThread::~RelayThread() { io_.stop(); }

std::size_t RelayThread::sessions() {
  std::size_t count = 0;
  io_.runAndWait([&] { count = relay_->sessions(); });
  return count;
}

Counters RelayThread::counters() {
  Counters now;
  io_.runAndWait([&] { now = relay_->counters(); });
  return now;
}

}  // namespace relay

#pragma once
// The network's own thread: an io_context that runs until stopped, so that
// the game's frames never wait on a socket.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <thread>

namespace wire {

class IoThread {
 public:
  IoThread();
  ~IoThread();
  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

  boost::asio::io_context& context() { return context_; }
  // Runs the work on the network thread and returns once it has run: the
  // last words of an owner before it stops the thread.
  void runAndWait(const std::function<void()>& work);
  // Stops the thread; what is still pending is dropped unrun. Idempotent.
  void stop();

 private:
  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace wire

/*
 * Keeps one thread running the context; the work guard stops run() from returning while nothing is
 * pending.
 */
#include "wire/io_thread.h"

#include <boost/asio/post.hpp>
#include <future>

namespace wire {

IoThread::IoThread() : work_(context_.get_executor()), thread_([this] { context_.run(); }) {}

IoThread::~IoThread() { stop(); }

void IoThread::runAndWait(const std::function<void()>& work) {
  // After stop nothing would run the posted work, and the wait below would never end.
  if (!thread_.joinable()) return;
  std::promise<void> done;
  boost::asio::post(context_, [&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

void IoThread::stop() {
  if (!thread_.joinable()) return;
  work_.reset();
  context_.stop();
  thread_.join();
}

}  // namespace wire

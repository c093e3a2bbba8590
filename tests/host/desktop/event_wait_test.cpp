// The host's wait with input devices watched beside the display's
// connection, pipes standing for both: a device with something wakes the
// wait at once and its copy is emptied, a device that fails is watched no
// more (the host then looks at its controller instead), and which of SDL's
// controller paths are watched.

#include "host/desktop/event_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "host/desktop/pad_device.h"
#include "host/desktop/real_clock.h"

namespace {

using host::desktop::EventWait;
using host::desktop::monotonicNow;
using host::desktop::Nanoseconds;

constexpr Nanoseconds longWait = 60'000'000'000;

// A pipe whose read end is non-blocking, as a device is opened.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe2(ends_.data(), O_NONBLOCK | O_CLOEXEC), 0); }
  ~Pipe() {
    closeWriteEnd();
    close(ends_[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int readEnd() const { return ends_[0]; }
  void send(std::size_t bytes) {
    const std::array<char, 4096> data{};
    ASSERT_EQ(write(ends_[1], data.data(), bytes), static_cast<ssize_t>(bytes));
  }
  void closeWriteEnd() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }
  bool empty() const {
    char byte = 0;
    return read(ends_[0], &byte, 1) < 0;
  }

 private:
  std::array<int, 2> ends_{-1, -1};
};

TEST(EventWait, ADeviceWithSomethingWakesTheWaitAndIsEmptied) {
  Pipe display;
  Pipe device;
  EventWait wait(display.readEnd());
  ASSERT_TRUE(wait.watch(device.readEnd()));
  // More than one read takes: the whole copy goes.
  device.send(3000);
  const Nanoseconds start = monotonicNow();
  EXPECT_TRUE(wait.until(start + longWait));
  EXPECT_LT(monotonicNow() - start, longWait);
  EXPECT_TRUE(device.empty());
  EXPECT_TRUE(wait.watches(device.readEnd()));
  // Nothing more came: the wait runs to its end.
  EXPECT_FALSE(wait.until(monotonicNow() + 1'000'000));
}

TEST(EventWait, ADeviceThatFailsIsWatchedNoMore) {
  Pipe display;
  Pipe device;
  EventWait wait(display.readEnd());
  ASSERT_TRUE(wait.watch(device.readEnd()));
  device.closeWriteEnd();  // as a device unplugged
  EXPECT_TRUE(wait.until(monotonicNow() + longWait));
  EXPECT_FALSE(wait.watches(device.readEnd()));
  EXPECT_FALSE(wait.until(monotonicNow() + 1'000'000));
}

TEST(EventWait, AForgottenDeviceNoLongerWakesIt) {
  Pipe display;
  Pipe device;
  EventWait wait(display.readEnd());
  ASSERT_TRUE(wait.watch(device.readEnd()));
  wait.forget(device.readEnd());
  device.send(10);
  EXPECT_FALSE(wait.until(monotonicNow() + 1'000'000));
  EXPECT_FALSE(device.empty());
}

TEST(EventWait, WithoutTheDisplaysConnectionNoDeviceIsWatched) {
  Pipe device;
  EventWait wait(-1);
  EXPECT_FALSE(wait.watch(device.readEnd()));
  EXPECT_FALSE(wait.watches(device.readEnd()));
}

TEST(PadDevice, OnlyTheKernelsInputDevicesAreWatched) {
  struct Case {
    const char* path;
    bool watched;
  };
  for (const Case& c : {Case{"/dev/input/event7", true}, Case{"/dev/input/js0", true},
                        Case{"/dev/hidraw3", false}, Case{"", false}, Case{nullptr, false}}) {
    EXPECT_EQ(host::desktop::watchable(c.path), c.watched) << (c.path ? c.path : "none");
  }
}

}  // namespace

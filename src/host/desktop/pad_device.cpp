/*
 * Owns at most one descriptor: the path's prefix decides whether a device is opened, moves leave
 * -1 behind, so each descriptor is closed once.
 */
#include "host/desktop/pad_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <string_view>
#include <utility>

namespace host::desktop {
namespace {

constexpr std::string_view inputDevices = "/dev/input/";

}  // namespace

bool watchable(const char* path) {
  return path != nullptr && std::string_view(path).starts_with(inputDevices);
}

PadDevice::PadDevice(const char* path) {
  // Non-blocking, since EventWait::drain reads until EAGAIN and would otherwise hang; a failed
  // open gives -1, the same as none.
  if (watchable(path)) descriptor_ = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

PadDevice::~PadDevice() {
  if (descriptor_ >= 0) close(descriptor_);
}

PadDevice::PadDevice(PadDevice&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

PadDevice& PadDevice::operator=(PadDevice&& other) noexcept {
  if (this != &other) {
    // Overwriting the descriptor without closing it would leak it.
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

}  // namespace host::desktop

#pragma once
// A controller's own input device, opened by the host beside SDL's reading
// of it, so that the host can sleep until the controller sends something
// rather than waking to ask SDL (which reads controllers only when asked).
// Every reader of a Linux input device gets every event, and SDL opened
// the device first: by the time the host's copy is readable, SDL's has the
// same events to read.
//
// Only the kernel's input devices (/dev/input) are opened: they send only
// what changed, so a controller at rest sends nothing. A controller SDL
// reads in another way (its raw HID reports, which many controllers send
// hundreds of times a second whether anything changed or not, or SDL's
// virtual ones) is not, and is looked at instead.

namespace host::desktop {

// Whether SDL's path of a controller names a device of the kind opened.
bool watchable(const char* path);

class PadDevice {
 public:
  // The device at SDL's path of a controller, opened for reading without
  // waiting; none (-1) when it is not of the kind opened (or nullptr), or
  // it cannot be opened.
  explicit PadDevice(const char* path);
  PadDevice() = default;
  ~PadDevice();
  PadDevice(PadDevice&& other) noexcept;
  PadDevice& operator=(PadDevice&& other) noexcept;
  PadDevice(const PadDevice&) = delete;
  PadDevice& operator=(const PadDevice&) = delete;

  // The open device, -1 for none.
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

}  // namespace host::desktop

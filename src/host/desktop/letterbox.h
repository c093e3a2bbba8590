#pragma once
// Where the 4:3 picture goes in a window of any shape: as large as fits,
// centred, with black bars on the two sides that are left over.

namespace host::desktop {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle centred in an output of width x height pixels.
Rect letterbox(int width, int height);

}  // namespace host::desktop

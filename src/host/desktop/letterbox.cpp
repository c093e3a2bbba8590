#include "host/desktop/letterbox.h"

namespace host::desktop {

Rect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Both modes fill the same 4:3 picture, as on a PC monitor.
  Rect r{0, 0, width, height};
  if (width * 3 > height * 4) {
    r.w = height * 4 / 3;
  } else {
    r.h = width * 3 / 4;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

RowRange boxRowsShowing(RowRange rows, int pictureHeight, const Rect& box) {
  if (rows.empty() || pictureHeight <= 0) return {};
  // Box row y shows picture row y * pictureHeight / box.h (rounded down).
  const auto firstShowing = [&](int row) { return (row * box.h + pictureHeight - 1) / pictureHeight; };
  return {firstShowing(rows.first), firstShowing(rows.last)};
}

}  // namespace host::desktop

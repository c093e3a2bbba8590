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

int pictureRowAt(int y, int pictureHeight, int boxHeight) {
  return static_cast<int>((2LL * y + 1) * pictureHeight / (2LL * boxHeight));
}

RowRange boxRowsShowing(RowRange rows, int pictureHeight, const Rect& box) {
  if (rows.empty() || pictureHeight <= 0) return {};
  // The first box row whose centre falls on picture row `row` or below.
  const auto firstShowing = [&](int row) {
    const long long above = 2LL * row * box.h - pictureHeight;
    return above <= 0 ? 0
                      : static_cast<int>((above + 2LL * pictureHeight - 1) / (2LL * pictureHeight));
  };
  return {firstShowing(rows.first), firstShowing(rows.last)};
}

}  // namespace host::desktop

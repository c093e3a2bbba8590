#pragma once
// Where the 4:3 picture goes in a window of any shape: as large as fits,
// centred, with black bars on the two sides that are left over.

#include "host/row_range.h"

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

// Nearest-neighbour scaling, as the GPU does it: row y of a box boxHeight
// rows high shows the picture row under its centre, of a picture
// pictureHeight rows high. Columns scale the same way.
int pictureRowAt(int y, int pictureHeight, int boxHeight);

// The rows of `box`, counted from its top, that show the picture rows
// `rows` of a picture `pictureHeight` rows high scaled into it.
RowRange boxRowsShowing(RowRange rows, int pictureHeight, const Rect& box);

}  // namespace host::desktop

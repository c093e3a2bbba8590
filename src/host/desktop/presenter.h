#pragma once
// How a frame gets from the picture into the window: through the GPU
// (SDL's renderer), or, where the only renderer would rasterize in
// software, straight into the window's own surface, row by row.

#include "host/desktop/picture.h"

namespace host::desktop {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Puts the picture on the display: `changed` are the rows that differ
  // from the last frame; `whole` asks for the whole window (exposed,
  // resized, toggled).
  virtual void present(const Picture& picture, RowRange changed, bool whole) = 0;
};

}  // namespace host::desktop

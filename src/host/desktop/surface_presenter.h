#pragma once
// Frames straight into the window's own surface, for displays that have no
// GPU to draw with (a virtual X server, a machine without a graphics
// driver): only the window rows and columns whose picture pixels changed
// are scaled and sent, so a worm moving costs a few short rows, not a whole
// window. The scaling
// is the GPU's own done on the CPU: each window pixel blends at most two
// picture pixels along each axis, by the taps of the layout.

#include <cstdint>
#include <memory>
#include <vector>

#include "host/desktop/presenter.h"
#include "host/desktop/scaling.h"

struct SDL_Window;
struct SDL_Surface;

namespace host::desktop {

class SurfacePresenter final : public Presenter {
 public:
  // A presenter for the window; nullptr when its surface cannot be had or
  // its pixels are not 32-bit RGB.
  static std::unique_ptr<SurfacePresenter> over(SDL_Window* window, Scaling scaling);

  void present(const Picture& picture, RowRange changed, bool whole) override;

 private:
  SurfacePresenter(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling) {}
  // Takes the window's surface afresh (it changes with the window's size)
  // and lays the picture out in it.
  bool takeSurface(int pictureHeight);
  // The box's rows `rows`, within its columns `columns`.
  void drawRows(const Picture& picture, RowRange rows, RowRange columns);
  // One picture row scaled to the box's width: its columns `columns` of it.
  void scaleRow(const std::uint32_t* source, RowRange columns, std::uint32_t* out) const;

  SDL_Window* window_;
  Scaling scaling_;
  SDL_Surface* surface_ = nullptr;
  // The picture's rows the layout was made for.
  int laidOutHeight_ = 0;
  Rect box_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Two picture rows scaled to the box's width, to be blended.
  std::vector<std::uint32_t> upper_;
  std::vector<std::uint32_t> lower_;
};

}  // namespace host::desktop

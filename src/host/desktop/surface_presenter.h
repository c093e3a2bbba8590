#pragma once
// Frames straight into the window's own surface, for displays that have no
// GPU to draw with (a virtual X server, a machine without a graphics
// driver): only the window rows whose picture rows changed are scaled and
// sent, so a worm moving costs a few rows, not a whole window.

#include <memory>
#include <vector>

#include "host/desktop/letterbox.h"
#include "host/desktop/presenter.h"

struct SDL_Window;
struct SDL_Surface;

namespace host::desktop {

class SurfacePresenter final : public Presenter {
 public:
  // A presenter for the window; nullptr when its surface cannot be had or
  // its pixels are not 32-bit RGB.
  static std::unique_ptr<SurfacePresenter> over(SDL_Window* window);

  void present(const Picture& picture, RowRange changed, bool whole) override;

 private:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  // Takes the window's surface afresh (it changes with the window's size).
  bool takeSurface();
  void drawRows(const Picture& picture, RowRange rows);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  Rect box_;
  // The picture column shown in each column of the box.
  std::vector<int> columns_;
};

}  // namespace host::desktop

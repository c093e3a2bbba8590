#include "host/desktop/surface_presenter.h"

#include <SDL.h>

#include <cstdint>

namespace host::desktop {

std::unique_ptr<SurfacePresenter> SurfacePresenter::over(SDL_Window* window) {
  // The window's surface goes to the X server as it is, not through a
  // texture of a software-rasterized renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::unique_ptr<SurfacePresenter> presenter(new SurfacePresenter(window));
  if (!presenter->takeSurface()) return nullptr;
  return presenter;
}

bool SurfacePresenter::takeSurface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) return false;
  const Uint32 format = surface_->format->format;
  // Both hold a pixel as 0x??RRGGBB, the picture's own layout.
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
  box_ = letterbox(surface_->w, surface_->h);
  columns_.resize(static_cast<std::size_t>(box_.w));
  for (int x = 0; x < box_.w; ++x) columns_[x] = pictureRowAt(x, Picture::width, box_.w);
  return true;
}

void SurfacePresenter::present(const Picture& picture, RowRange changed, bool whole) {
  if (whole) {
    if (!takeSurface()) return;
    SDL_FillRect(surface_, nullptr, 0);
    drawRows(picture, {0, box_.h});
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const RowRange rows = boxRowsShowing(changed, picture.height(), box_);
  if (rows.empty()) return;
  drawRows(picture, rows);
  const SDL_Rect band{box_.x, box_.y + rows.first, box_.w, rows.last - rows.first};
  SDL_UpdateWindowSurfaceRects(window_, &band, 1);
}

void SurfacePresenter::drawRows(const Picture& picture, RowRange rows) {
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* base = static_cast<std::uint8_t*>(surface_->pixels);
  for (int y = rows.first; y < rows.last; ++y) {
    const int sourceRow = pictureRowAt(y, picture.height(), box_.h);
    const std::uint32_t* source =
        picture.pixels().data() + static_cast<std::size_t>(sourceRow) * Picture::width;
    auto* target = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(box_.y + y) *
                                                               surface_->pitch) +
                   box_.x;
    for (int x = 0; x < box_.w; ++x) target[x] = source[columns_[x]];
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

}  // namespace host::desktop

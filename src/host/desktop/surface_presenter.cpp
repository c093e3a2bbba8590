#include "host/desktop/surface_presenter.h"

#include <SDL.h>

#include <algorithm>

namespace host::desktop {
namespace {

// a blended with b, which has a share of weight / 256, on each of red,
// green and blue; a itself wherever the two are the same colour.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t keep = tapWeights - w;
  const std::uint32_t redBlue =
      (((a & 0xFF00FFU) * keep + (b & 0xFF00FFU) * w + 0x800080U) >> 8) & 0xFF00FFU;
  const std::uint32_t green = (((a & 0xFF00U) * keep + (b & 0xFF00U) * w + 0x8000U) >> 8) & 0xFF00U;
  return (a & 0xFF000000U) | redBlue | green;
}

}  // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::over(SDL_Window* window, Scaling scaling) {
  // The window's surface goes to the X server as it is, not through a
  // texture of a software-rasterized renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::unique_ptr<SurfacePresenter> presenter(new SurfacePresenter(window, scaling));
  if (!presenter->takeSurface(platform::Screen::height)) return nullptr;
  return presenter;
}

bool SurfacePresenter::takeSurface(int pictureHeight) {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) return false;
  const Uint32 format = surface_->format->format;
  // Both hold a pixel as 0x??RRGGBB, the picture's own layout.
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
  const PictureLayout layout = layOut(surface_->w, surface_->h, pictureHeight, scaling_);
  box_ = layout.box;
  laidOutHeight_ = pictureHeight;
  columns_ = axisTaps(Picture::width, layout.wholeX, box_.w);
  rows_ = axisTaps(pictureHeight, layout.wholeY, box_.h);
  upper_.resize(static_cast<std::size_t>(box_.w));
  lower_.resize(static_cast<std::size_t>(box_.w));
  return true;
}

void SurfacePresenter::present(const Picture& picture, RowRange changed, bool whole) {
  // A new mode may have a new layout.
  if (whole || picture.height() != laidOutHeight_) {
    if (!takeSurface(picture.height())) return;
    SDL_FillRect(surface_, nullptr, 0);
    drawRows(picture, {0, box_.h});
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const RowRange rows = boxRowsShowing(changed, rows_);
  if (rows.empty()) return;
  drawRows(picture, rows);
  const SDL_Rect band{box_.x, box_.y + rows.first, box_.w, rows.last - rows.first};
  SDL_UpdateWindowSurfaceRects(window_, &band, 1);
}

void SurfacePresenter::scaleRow(const std::uint32_t* source, std::uint32_t* out) const {
  for (std::size_t x = 0; x < columns_.size(); ++x) {
    const Tap& tap = columns_[x];
    const std::uint32_t left = source[tap.first];
    out[x] = tap.weight == 0 ? left : blend(left, source[tap.second], tap.weight);
  }
}

void SurfacePresenter::drawRows(const Picture& picture, RowRange rows) {
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* base = static_cast<std::uint8_t*>(surface_->pixels);
  const auto pictureRow = [&picture](int row) {
    return picture.pixels().data() + static_cast<std::size_t>(row) * Picture::width;
  };
  for (int y = rows.first; y < rows.last; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    auto* target = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(box_.y + y) *
                                                               surface_->pitch) +
                   box_.x;
    scaleRow(pictureRow(tap.first), upper_.data());
    if (tap.weight == 0) {
      std::copy(upper_.begin(), upper_.end(), target);
      continue;
    }
    scaleRow(pictureRow(tap.second), lower_.data());
    for (std::size_t x = 0; x < upper_.size(); ++x)
      target[x] = blend(upper_[x], lower_[x], tap.weight);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

}  // namespace host::desktop

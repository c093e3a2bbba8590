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
    drawRows(picture, {0, box_.h}, {0, box_.w});
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const RowRange rows = boxRowsShowing(changed, rows_);
  const RowRange columns = boxRowsShowing(picture.changedColumns(), columns_);
  if (rows.empty() || columns.empty()) return;
  drawRows(picture, rows, columns);
  const SDL_Rect area{box_.x + columns.first, box_.y + rows.first, columns.last - columns.first,
                      rows.last - rows.first};
  SDL_UpdateWindowSurfaceRects(window_, &area, 1);
}

void SurfacePresenter::scaleRow(const std::uint32_t* source, RowRange columns,
                                std::uint32_t* out) const {
  for (int x = columns.first; x < columns.last; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    const std::uint32_t left = source[tap.first];
    out[x] = tap.weight == 0 ? left : blend(left, source[tap.second], tap.weight);
  }
}

void SurfacePresenter::drawRows(const Picture& picture, RowRange rows, RowRange columns) {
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
    // A row that takes one picture row alone is scaled straight into place.
    if (tap.weight == 0) {
      scaleRow(pictureRow(tap.first), columns, target);
      continue;
    }
    scaleRow(pictureRow(tap.first), columns, upper_.data());
    scaleRow(pictureRow(tap.second), columns, lower_.data());
    for (int x = columns.first; x < columns.last; ++x) {
      const auto at = static_cast<std::size_t>(x);
      target[x] = blend(upper_[at], lower_[at], tap.weight);
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

}  // namespace host::desktop

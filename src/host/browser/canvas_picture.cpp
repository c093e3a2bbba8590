#include "host/browser/canvas_picture.h"

#include "host/desktop/picture.h"

namespace host::browser {

bool CanvasPicture::update(const platform::Screen& screen) {
  const int height = screen.pictureHeight();
  scratch_.resize(static_cast<std::size_t>(width) * height);
  screen.renderPicture(scratch_);
  if (height == height_ && scratch_ == shown_) return false;
  height_ = height;
  shown_.swap(scratch_);
  rgba_.resize(shown_.size() * 4);
  // The same standard palette as the desktop window's.
  const auto& palette = host::desktop::palette;
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    const std::uint32_t argb = palette[shown_[i] & 0x0F];
    rgba_[i * 4 + 0] = static_cast<std::uint8_t>(argb >> 16);
    rgba_[i * 4 + 1] = static_cast<std::uint8_t>(argb >> 8);
    rgba_[i * 4 + 2] = static_cast<std::uint8_t>(argb);
    rgba_[i * 4 + 3] = 0xFF;
  }
  return true;
}

}  // namespace host::browser

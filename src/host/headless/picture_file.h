#pragma once
// The screen as a picture file: 640 x 480 in graphics mode, 640 x 400 in text
// mode (the cells drawn with the font).

#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace host::headless {

enum class PictureFormat {
  Pgm,  // P5, one grey byte per pixel holding the colour index, maximum 15
  Ppm,  // P6, the pixels in the colours of the 16-colour palette
};

// The format named by a file name's extension (.pgm or .ppm, any case).
std::optional<PictureFormat> pictureFormatFor(std::string_view fileName);

// The whole file: header and pixels.
std::string pictureFile(const platform::Screen& screen, PictureFormat format);

}  // namespace host::headless

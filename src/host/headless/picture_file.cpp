/*
 * Builds a whole PGM or PPM image in memory: the screen is rendered once to colour indices, which
 * are written after a text header as they are or as palette colours.
 */
#include "host/headless/picture_file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/palette.h"

namespace host::headless {

namespace {

// Changes ASCII letters only, whatever the locale.
std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::optional<PictureFormat> pictureFormatFor(std::string_view fileName) {
  // "shot.PGM" gives ".pgm"; a name without an extension gives an empty string and so no format.
  const std::string extension = lowerCase(std::filesystem::path(fileName).extension().string());
  if (extension == ".pgm") return PictureFormat::Pgm;
  if (extension == ".ppm") return PictureFormat::Ppm;
  return std::nullopt;
}

std::string pictureFile(const platform::Screen& screen, PictureFormat format) {
  const int height = screen.pictureHeight();
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(platform::Screen::width) * height);
  screen.renderPicture(indices);
  const std::string size = std::to_string(platform::Screen::width) + " " + std::to_string(height);
  std::string file;
  if (format == PictureFormat::Pgm) {
    file = "P5\n" + size + "\n15\n";
    // The mask keeps every sample within the header's maximum of 15: 0x1F becomes 15.
    for (std::uint8_t index : indices) file += static_cast<char>(index & 0x0F);
  } else {
    // Three bytes a pixel, so 640 x 480 takes 921600 bytes after the header.
    file = "P6\n" + size + "\n255\n";
    for (std::uint8_t index : indices) {
      const std::uint32_t argb = platform::argbOf(index);
      for (std::uint8_t channel :
           {platform::redOf(argb), platform::greenOf(argb), platform::blueOf(argb)})
        file += static_cast<char>(channel);
    }
  }
  return file;
}

}  // namespace host::headless

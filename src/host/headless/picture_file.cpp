#include "host/headless/picture_file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace host::headless {

namespace {

// The standard 16-colour palette as red, green, blue.
constexpr std::array<std::array<std::uint8_t, 3>, 16> palette{{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::optional<PictureFormat> pictureFormatFor(std::string_view fileName) {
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
    for (std::uint8_t index : indices) file += static_cast<char>(index & 0x0F);
  } else {
    file = "P6\n" + size + "\n255\n";
    for (std::uint8_t index : indices) {
      for (std::uint8_t channel : palette[index & 0x0F]) file += static_cast<char>(channel);
    }
  }
  return file;
}

}  // namespace host::headless

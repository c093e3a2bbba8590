#pragma once
// A frame's colour indices compressed as a GIF's image data: the variable-
// length LZW codes of a 16-colour picture (code size 4), packed into bytes.
// The dictionary is a table indexed by a string's code and the next index,
// so each pixel costs one look-up; and since a clip's frames are mostly long
// runs of one index (what did not change), the strings of one index repeated
// are also kept by their length, so that a run is matched a string at a time
// rather than a pixel at a time.
//
// The codes are the ones giflib's own encoder gives for the same pixels: a
// clear code first, each new string numbered from 18 on, the code width
// raised once the next string's number no longer fits, a clear code instead
// of the string that would take number 4095, the end code last.

#include <cstdint>
#include <span>
#include <vector>

namespace host::clip {

class LzwCodes {
 public:
  LzwCodes();

  // Starts a frame's data: empties the bytes and writes the clear code.
  void begin();
  // Adds pixels (colour indices 0-15) in the picture's order.
  void add(std::span<const std::uint8_t> pixels);
  // Ends the frame's data: the last string's code and the end code, the
  // last byte filled with zero bits.
  void end();

  // The packed codes so far.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static constexpr int colours = 16;
  static constexpr int smallestWidth = 5;  // code size 4, plus one
  static constexpr int largestWidth = 12;
  static constexpr std::uint16_t clearCode = colours;
  static constexpr std::uint16_t endCode = colours + 1;
  static constexpr std::uint16_t firstString = colours + 2;
  static constexpr std::uint16_t lastString = 4095;  // never numbered: a clear comes instead
  static constexpr std::uint16_t none = 0xFFFF;

  void put(std::uint16_t code);
  // Numbers the string `prefix` followed by `pixel`, or clears the
  // dictionary when it is full; `runOfPixel` is the length of the prefix
  // when it is `pixel` repeated, else 0.
  void grow(std::uint16_t prefix, std::uint8_t pixel, std::size_t runOfPixel);
  void clear();

  // The code of a string followed by an index, at prefix * colours + index;
  // 0 when not numbered (no string is numbered 0).
  std::vector<std::uint16_t> next_;
  std::vector<std::uint32_t> numbered_;  // the places of next_ set since the last clear
  std::uint16_t nextCode_ = firstString;
  int width_ = smallestWidth;
  // The code of each index repeated n times, at [index][n] from n = 1 on.
  std::vector<std::uint16_t> runs_[colours];
  std::uint16_t prefix_ = none;  // the string being matched
  // When the prefix is one index repeated: that index and the length (0
  // when it is not).
  std::uint8_t runIndex_ = 0;
  std::size_t runLength_ = 0;
  std::uint32_t pending_ = 0;  // bits not yet a whole byte
  int pendingBits_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace host::clip

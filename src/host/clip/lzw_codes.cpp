#include "host/clip/lzw_codes.h"

#include <algorithm>
#include <cstring>

namespace host::clip {

namespace {

// The end of the run of `index` that starts at `from` (whose low four bits
// are `index`), looked at eight pixels at a time.
const std::uint8_t* runFrom(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t index) {
  const std::uint64_t eight = 0x0101010101010101ULL * index;
  const std::uint8_t* at = from + 1;
  while (end - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if (word != eight) break;
    at += 8;
  }
  while (at != end && (*at & 0x0F) == index) ++at;
  return at;
}

}  // namespace

LzwCodes::LzwCodes() : next_(static_cast<std::size_t>(lastString + 1) * colours, 0) {}

void LzwCodes::begin() {
  bytes_.clear();
  pending_ = 0;
  pendingBits_ = 0;
  prefix_ = none;
  clear();
  put(clearCode);
}

void LzwCodes::clear() {
  for (const std::uint32_t place : numbered_) next_[place] = 0;
  numbered_.clear();
  for (std::uint16_t index = 0; index < colours; ++index) runs_[index].assign({none, index});
  nextCode_ = firstString;
  width_ = smallestWidth;
}

void LzwCodes::put(std::uint16_t code) {
  pending_ |= static_cast<std::uint32_t>(code) << pendingBits_;
  pendingBits_ += width_;
  while (pendingBits_ >= 8) {
    bytes_.push_back(static_cast<std::uint8_t>(pending_ & 0xFF));
    pending_ >>= 8;
    pendingBits_ -= 8;
  }
  // The next string's number needs a wider code: the decoder, one string
  // behind, widens at the same code.
  if (nextCode_ >= (1U << width_) && width_ < largestWidth) ++width_;
}

void LzwCodes::grow(std::uint16_t prefix, std::uint8_t pixel, std::size_t runOfPixel) {
  if (nextCode_ >= lastString) {
    put(clearCode);
    clear();
    return;
  }
  const std::uint32_t place = static_cast<std::uint32_t>(prefix) * colours + pixel;
  // A run one longer than the longest known so far.
  if (runOfPixel > 0 && runs_[pixel].size() == runOfPixel + 1) runs_[pixel].push_back(nextCode_);
  next_[place] = nextCode_++;
  numbered_.push_back(place);
}

void LzwCodes::add(std::span<const std::uint8_t> pixels) {
  // An index past the palette would reach past the table: only its low
  // four bits count, as the GIF's 4-bit pixels hold.
  constexpr std::uint8_t indexBits = colours - 1;
  const std::uint8_t* pixel = pixels.data();
  const std::uint8_t* const end = pixel + pixels.size();
  if (pixel == end) return;
  // The string being matched, and when it is one index repeated, that
  // index and the length; kept here rather than in the members while the
  // pixels go by.
  std::uint16_t prefix = prefix_;
  std::uint8_t runIndex = runIndex_;
  std::size_t runLength = runLength_;
  if (prefix == none) {
    runIndex = *pixel++ & indexBits;
    prefix = runIndex;
    runLength = 1;
  }
  while (pixel != end) {
    const std::uint8_t index = *pixel & indexBits;
    if (runLength > 0 && index == runIndex) {
      // The run of this index ahead, matched a string at a time: as far as
      // the strings of the index repeated go.
      const auto count = static_cast<std::size_t>(runFrom(pixel, end, index) - pixel);
      const std::vector<std::uint16_t>& run = runs_[index];
      const std::size_t taken = std::min(count, run.size() - 1 - runLength);
      runLength += taken;
      prefix = run[runLength];
      pixel += taken;
      if (taken == count) continue;
      // The longest string of the run known is matched, and the run goes on.
    } else {
      const std::uint16_t longer = next_[static_cast<std::size_t>(prefix) * colours + index];
      if (longer != 0) {
        prefix = longer;
        runLength = 0;
        ++pixel;
        continue;
      }
    }
    put(prefix);
    grow(prefix, index, index == runIndex ? runLength : 0);
    prefix = index;
    runIndex = index;
    runLength = 1;
    ++pixel;
  }
  prefix_ = prefix;
  runIndex_ = runIndex;
  runLength_ = runLength;
}

void LzwCodes::end() {
  if (prefix_ != none) put(prefix_);
  put(endCode);
  if (pendingBits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(pending_ & 0xFF));
  pending_ = 0;
  pendingBits_ = 0;
  prefix_ = none;
  runLength_ = 0;
}

}  // namespace host::clip

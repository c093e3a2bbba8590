#include "run/quoted_text.h"

#include <cstdint>
#include <cstdio>

namespace run {

namespace {

// The length of the valid UTF-8 sequence at the start of `text` and the code
// point it encodes; length 0 when the first byte starts no valid sequence
// (a stray continuation, an overlong form, a surrogate, beyond U+10FFFF, cut
// short).
struct CodePoint {
  std::size_t length = 0;
  std::uint32_t value = 0;
};

CodePoint decodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  std::uint32_t value = 0;
  std::uint32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = value << 6 | (byte(i) & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < least || surrogate || value > 0x10FFFF) return {};
  return {length, value};
}

std::string hexEscape(const char* form, std::uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, form, static_cast<unsigned>(value));
  return text;
}

// Whether a backslash is shown doubled, so that an escape can be told from
// the same characters typed.
enum class Backslash { Doubled, Kept };

// How one character is shown: itself, or its escape.
std::string shown(std::string_view character, std::uint32_t codePoint, Backslash backslash) {
  if (codePoint == '\\' && backslash == Backslash::Kept) return std::string(character);
  switch (codePoint) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (codePoint < 0x20 || codePoint == 0x7F) return hexEscape("\\x%02x", codePoint);
  if (codePoint >= 0x80 && codePoint <= 0x9F) return hexEscape("\\u%04x", codePoint);
  return std::string(character);
}

// The first `maxCharacters` characters of the text, escaped; `cut` tells
// whether any were left.
std::string escapedPrefix(std::string_view text, std::size_t maxCharacters, Backslash backslash,
                          bool& cut) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t count = 0; at < text.size() && count < maxCharacters; ++count) {
    const CodePoint point = decodeUtf8(text.substr(at));
    if (point.length == 0) {
      out += hexEscape("\\x%02x", static_cast<std::uint8_t>(text[at]));
      ++at;
    } else {
      out += shown(text.substr(at, point.length), point.value, backslash);
      at += point.length;
    }
  }
  cut = at < text.size();
  return out;
}

// The text cut to `maxCharacters`, then "..." when there was more.
std::string cutText(std::string_view text, std::size_t maxCharacters, Backslash backslash) {
  bool cut = false;
  std::string out = escapedPrefix(text, maxCharacters, backslash, cut);
  if (cut) out += "...";
  return out;
}

}  // namespace

std::string escapedText(std::string_view text, std::size_t maxCharacters) {
  return cutText(text, maxCharacters, Backslash::Doubled);
}

std::string safeMessage(std::string_view message, std::size_t maxCharacters) {
  return cutText(message, maxCharacters, Backslash::Kept);
}

std::string quotedText(std::string_view word) {
  bool cut = false;
  std::string text = "'";
  text += escapedPrefix(word, quotedCharacters, Backslash::Doubled, cut);
  text += cut ? "...' (" + std::to_string(word.size()) + " bytes)" : "'";
  return text;
}

}  // namespace run

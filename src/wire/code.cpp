#include "wire/code.h"

#include <array>
#include <cstdint>
#include <random>

namespace wire {
namespace {

// Crockford's base32: no I, L, O or U, so no two characters look alike.
constexpr std::string_view crockford = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t dashAt = 5;
constexpr int tokenWords = 4;  // four 32-bit words: 128 bits

// std::random_device reads the kernel's random source (getrandom or
// /dev/urandom) on Linux: unguessable, unlike any seeded generator.
std::uint32_t randomWord() {
  static thread_local std::random_device device;
  return device();
}

// The value of one typed character, or -1 when a code has no such character.
int crockfordValue(char typed) {
  char upper = typed;
  if (upper >= 'a' && upper <= 'z') upper = static_cast<char>(upper - 'a' + 'A');
  if (upper == 'O') upper = '0';
  if (upper == 'I' || upper == 'L') upper = '1';
  const std::size_t at = crockford.find(upper);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string randomSessionCode() {
  std::string code;
  for (std::size_t i = 0; i < codeCharacters; ++i)
    code += crockford[randomWord() % crockford.size()];
  return shownCode(code);
}

std::optional<std::string> canonicalCode(std::string_view typed) {
  std::string code;
  for (const char c : typed) {
    if (c == '-' || c == ' ') continue;
    const int value = crockfordValue(c);
    if (value < 0) return std::nullopt;
    code += crockford[static_cast<std::size_t>(value)];
  }
  if (code.size() != codeCharacters) return std::nullopt;
  return code;
}

std::string shownCode(std::string_view canonical) {
  std::string shown(canonical.substr(0, dashAt));
  shown += '-';
  shown += canonical.substr(dashAt);
  return shown;
}

std::string randomToken() {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string token;
  for (int word = 0; word < tokenWords; ++word) {
    std::uint32_t bits = randomWord();
    for (int nibble = 0; nibble < 8; ++nibble, bits >>= 4) token += digits[bits & 0xFU];
  }
  return token;
}

}  // namespace wire

#pragma once
// Text from outside (a script's word, an option's value, a file name) as a
// message shows it: never longer than a few dozen characters, and nothing in
// it that a terminal would act on or that would cut the message short.

#include <cstddef>
#include <string>
#include <string_view>

namespace run {

// The most characters of an offending word a message quotes.
inline constexpr std::size_t quotedCharacters = 40;

// The most characters of a file name a message shows.
inline constexpr std::size_t shownNameCharacters = 120;

// The text with every byte that could act on a terminal shown as an escape:
// control bytes as \xNN (tab, newline and carriage return as \t, \n, \r),
// the C1 controls as \u0080..\u009f, a byte that is not part of valid UTF-8
// as \xNN, and the backslash itself as \\. At most `maxCharacters` of the
// text are shown, then "..." when there was more.
std::string escapedText(std::string_view text, std::size_t maxCharacters);

// A message built elsewhere (an option library's, the system's), safe to
// print: escaped as escapedText but with backslashes left as they are, so
// that a word the message quotes, already escaped, is shown once.
std::string safeMessage(std::string_view message, std::size_t maxCharacters);

// The word in single quotes, escaped and cut to quotedCharacters; a cut word
// is followed by its length: 'aaaa...' (10485760 bytes).
std::string quotedText(std::string_view word);

}  // namespace run

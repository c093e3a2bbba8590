/*
 * Reads a run's script from text and writes one back in the same statements. parseScript() hands
 * numbered lines to a Parser, which splits them into words, picks a method by the first word and
 * fills one Script. The first fault throws a ScriptError with the file name and line, so a caller
 * never gets half a script. formatScript() builds its lines from the same key table and time
 * format, so what it writes can be read again.
 */
#include "run/script.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string>

#include "platform/time_of_day.h"
#include "run/decimal.h"
#include "run/milliseconds.h"
#include "run/quoted_text.h"

namespace run {

namespace {

using platform::Key;

struct NamedKey {
  std::string_view name;
  Key key;
};

// Read both ways, by namedKey() for a name and by keyName() for a key. keyNamesHelp lists the same
// names by hand and has to be kept in step with it.
constexpr std::array namedKeys{
    NamedKey{"esc", platform::keys::esc},     NamedKey{"enter", platform::keys::enter},
    NamedKey{"up", platform::keys::up},       NamedKey{"down", platform::keys::down},
    NamedKey{"left", platform::keys::left},   NamedKey{"right", platform::keys::right},
    NamedKey{"kp8", platform::keys::keypad8}, NamedKey{"kp2", platform::keys::keypad2},
    NamedKey{"kp4", platform::keys::keypad4}, NamedKey{"kp6", platform::keys::keypad6},
    NamedKey{"a", platform::keys::a},         NamedKey{"d", platform::keys::d},
    NamedKey{"space", platform::keys::space},
};

constexpr std::string_view keyNamesHelp =
    "esc, enter, up, down, left, right, kp8, kp2, kp4, kp6, a, d, space, code N or ext N";
constexpr std::uint64_t maxKeyCode = 127;

// The words of a line, the comment dropped.
std::vector<std::string_view> wordsOf(std::string_view line) {
  // Without a '#', find gives npos and the whole line stays. A '#' inside a word starts the
  // comment too: "stop 5#x" is read as "stop 5".
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  // The carriage return counts as a blank, so lines that end in CR LF read like the others.
  constexpr std::string_view blanks = " \t\r\f\v";
  std::size_t at = line.find_first_not_of(blanks);
  while (at != std::string_view::npos) {
    // The last word has no blank after it; min turns the npos into the end of the line.
    const std::size_t end = std::min(line.find_first_of(blanks, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(blanks, end);
  }
  return words;
}

// Reads a script statement by statement, remembering where each once-only
// statement was given and the time of the latest key event.
class Parser {
 public:
  explicit Parser(std::string_view fileName) : fileName_(fileName) {}

  void parseLine(std::string_view line, std::int64_t number) {
    line_ = number;
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) return;
    const std::string_view statement = words[0];
    if (statement == "seed") {
      parseSeed(words);
    } else if (statement == "clock") {
      parseClock(words);
    } else if (statement == "at") {
      parseTimed(words);
    } else if (statement == "on-read") {
      parsePortByte(words);
    } else if (statement == "stop") {
      parseStop(words);
    } else {
      fail("unknown statement " + quotedText(statement) + " (seed, clock, at, on-read, stop)");
    }
  }

  // Moves the script out, so it is called once, after the last line.
  Script take() { return std::move(script_); }

 private:
  // Never returns, and the callers rely on it: they use a parsed value right after the test that
  // calls this. The file name is escaped here; words from the script are passed through
  // quotedText() by the callers.
  [[noreturn]] void fail(const std::string& message) const {
    throw ScriptError(
        escapedText(fileName_, shownNameCharacters) + ":" + std::to_string(line_) + ": " + message,
        line_);
  }

  void expectWords(const std::vector<std::string_view>& words, std::size_t count,
                   std::string_view form) const {
    if (words.size() != count) fail("expected '" + std::string(form) + "'");
  }

  // Once-only statements: the line of the first one is kept for the message.
  void once(std::int64_t& seenOn, std::string_view statement) {
    // 0 stands for not given yet, which works because parseScript() counts lines from 1.
    if (seenOn != 0) {
      fail(std::string(statement) + " given twice (first on line " + std::to_string(seenOn) + ")");
    }
    seenOn = line_;
  }

  platform::Nanoseconds time(std::string_view word) const {
    // With no limit given, the bound is latestTime, both here and in the reason in the message.
    const auto time = readMilliseconds(word);
    if (!time) fail("bad time " + quotedText(word) + ": " + millisecondsFaultReason(*time.fault));
    return time.value;
  }

  // A whole number from `min` to `max`, or the failure "bad WHAT 'text':
  // why".
  std::uint64_t whole(std::string_view word, std::uint64_t min, std::uint64_t max,
                      std::string_view what) const {
    const auto number = readWhole(word, min, max);
    if (!number) {
      fail("bad " + std::string(what) + " " + quotedText(word) + ": " +
           wholeFaultReason(*number.fault, min, max));
    }
    return number.value;
  }

  void parseSeed(const std::vector<std::string_view>& words) {
    expectWords(words, 2, "seed N");
    const auto seed = whole(words[1], 0, maxSeed, "seed");
    // Noted only once the number has been read, so a bad second seed is reported as a bad number
    // and not as given twice.
    once(seedLine_, "seed");
    script_.seed = static_cast<std::uint32_t>(seed);
  }

  void parseClock(const std::vector<std::string_view>& words) {
    expectWords(words, 2, "clock HH:MM:SS.CC");
    const auto clock = platform::parseTimeOfDay(words[1]);
    if (!clock) fail("bad time of day " + quotedText(words[1]) + ": HH:MM:SS or HH:MM:SS.CC");
    once(clockLine_, "clock");
    script_.clock = *clock;
  }

  void parseStop(const std::vector<std::string_view>& words) {
    expectWords(words, 2, "stop MS");
    const platform::Nanoseconds stop = time(words[1]);
    once(stopLine_, "stop");
    script_.stop = stop;
  }

  void parsePortByte(const std::vector<std::string_view>& words) {
    expectWords(words, 4, "on-read N byte B");
    if (words[2] != "byte") fail("expected 'on-read N byte B'");
    // Reads count from 1, so 0 is refused. The entries are kept in the order given and are not
    // compared with each other.
    const auto read = whole(words[1], 1, std::numeric_limits<std::uint64_t>::max(), "read number");
    const auto byte = whole(words[3], 0, 255, "byte");
    script_.portBytes.push_back({read, static_cast<std::uint8_t>(byte)});
  }

  void parseTimed(const std::vector<std::string_view>& words) {
    // The size is tested before words[2] is looked at. A line as short as "at 5" goes on to
    // parseKeyEvent(), which refuses it for its number of words.
    if (words.size() >= 3 && words[2] == "skip-to") {
      parseSkip(words);
    } else {
      parseKeyEvent(words);
    }
  }

  void parseSkip(const std::vector<std::string_view>& words) {
    expectWords(words, 4, "at MS skip-to MS");
    const ClockSkip skip{time(words[1]), time(words[3])};
    if (skip.to <= skip.at) {
      fail("a skip from " + formatMilliseconds(skip.at) + " ms to " + formatMilliseconds(skip.to) +
           " ms goes nowhere: it must go forward");
    }
    // Only the starts are compared, and equal ones pass. Key events have a check of their own, so
    // the two kinds may be mixed in the file in either order.
    if (!script_.skips.empty() && skip.at < script_.skips.back().at) {
      fail("a skip at " + formatMilliseconds(skip.at) + " ms follows one at " +
           formatMilliseconds(script_.skips.back().at) + " ms: skips go in time order");
    }
    script_.skips.push_back(skip);
  }

  void parseKeyEvent(const std::vector<std::string_view>& words) {
    if (words.size() < 4 || words.size() > 5)
      fail("expected 'at MS press KEY' or 'at MS release KEY'");
    KeyEvent event;
    event.at = time(words[1]);
    if (words[2] == "press") {
      event.action = KeyAction::Press;
    } else if (words[2] == "release") {
      event.action = KeyAction::Release;
    } else {
      fail("expected press or release, not " + quotedText(words[2]) + " (or 'at MS skip-to MS')");
    }
    // One or two words are left for the key after the count check above, so key() can rely on
    // words[0].
    event.key = key(std::span(words).subspan(3));
    // Events at the same time are allowed and keep the order of their lines.
    if (!script_.keyEvents.empty() && event.at < script_.keyEvents.back().at) {
      fail("an event at " + formatMilliseconds(event.at) + " ms follows one at " +
           formatMilliseconds(script_.keyEvents.back().at) + " ms: events go in time order");
    }
    script_.keyEvents.push_back(event);
  }

  Key key(std::span<const std::string_view> words) const {
    // "code 30" and "ext 30" give the same code and differ in the extended flag. "code" without a
    // number falls through and is reported as an unknown key.
    if (words.size() == 2 && (words[0] == "code" || words[0] == "ext")) {
      const auto code = whole(words[1], 1, maxKeyCode, "key code");
      return Key{static_cast<std::uint8_t>(code), words[0] == "ext"};
    }
    if (words.size() == 1) {
      if (const std::optional<Key> named = namedKey(words[0])) return *named;
    }
    std::string name(words[0]);
    if (words.size() == 2) {
      name += ' ';
      name += words[1];
    }
    fail("unknown key " + quotedText(name) + " (" + std::string(keyNamesHelp) + ")");
  }

  std::string_view fileName_;
  std::int64_t line_ = 0;
  Script script_;
  std::int64_t seedLine_ = 0;
  std::int64_t clockLine_ = 0;
  std::int64_t stopLine_ = 0;
};

}  // namespace

// The words are views into `text` and the parser keeps a view of `fileName`, so both must last for
// the whole call. An empty text gives an empty script.
Script parseScript(std::string_view text, std::string_view fileName) {
  Parser parser(fileName);
  std::int64_t number = 0;
  // A script saved by an editor that marks UTF-8 files starts with a BOM.
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  std::size_t at = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    parser.parseLine(text.substr(at, end - at), ++number);
    // Steps over the newline. After a last line without one this lands past the end, which ends
    // the loop as well; a newline at the very end adds no empty line.
    at = end + 1;
  }
  return parser.take();
}

// A key missing from the table is written by its number, "code N" or "ext N", the form that
// Parser::key() reads.
std::string keyName(Key key) {
  for (const NamedKey& named : namedKeys) {
    if (named.key == key) return std::string(named.name);
  }
  return (key.extended ? "ext " : "code ") + std::to_string(key.code);
}

std::optional<Key> namedKey(std::string_view name) {
  for (const NamedKey& named : namedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

// Needs key events and skips each in time order, as the parser leaves them, because it merges the
// two lists in one pass. The order of statements is fixed, whatever it was in the file read: seed,
// clock, port bytes, the time line, stop.
std::string formatScript(const Script& script) {
  std::string text;
  if (script.seed) text += "seed " + std::to_string(*script.seed) + "\n";
  if (script.clock) text += "clock " + platform::formatTimeOfDay(*script.clock) + "\n";
  for (const PortByteOnRead& portByte : script.portBytes) {
    text += "on-read " + std::to_string(portByte.read) + " byte " + std::to_string(portByte.byte) +
            "\n";
  }
  // One time line: at equal times a skip follows the key events, as a
  // recording writes them.
  auto skip = script.skips.begin();
  for (const KeyEvent& event : script.keyEvents) {
    // Strictly earlier skips go first: events at 5 and 7 with a skip at 5 come out as event 5,
    // skip 5, event 7.
    for (; skip != script.skips.end() && skip->at < event.at; ++skip) {
      text += clockSkipStatement(*skip) + "\n";
    }
    text += keyEventStatement(event) + "\n";
  }
  // Skips at or after the last key event, or all of them when there are no key events.
  for (; skip != script.skips.end(); ++skip) text += clockSkipStatement(*skip) + "\n";
  if (script.stop) text += "stop " + formatMilliseconds(*script.stop) + "\n";
  return text;
}

// The time is written exactly, so reading the line back gives the same stamp: a press of up at
// 1500000 ns becomes "at 1.5 press up".
std::string keyEventStatement(const KeyEvent& event) {
  return "at " + formatMilliseconds(event.at) +
         (event.action == KeyAction::Press ? " press " : " release ") + keyName(event.key);
}

std::string clockSkipStatement(const ClockSkip& skip) {
  return "at " + formatMilliseconds(skip.at) + " skip-to " + formatMilliseconds(skip.to);
}

}  // namespace run

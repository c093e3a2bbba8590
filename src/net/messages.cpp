/*
 * Turns game messages into JSON text and back, refusing on the way in what does not fit exactly.
 * To write, encode picks the type's name by the variant's index and adds the fields that the
 * matching body overload gives. To read, decode checks length, syntax, version and type in turn,
 * then readBody takes the fields through a Reader that counts them. The order of typeNames ties
 * the two ways together. A refusal is a MessageError thrown by fail, so a caller gets a whole
 * checked message or none.
 */
#include "net/messages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "run/quoted_text.h"
#include "run/script.h"

namespace net {

namespace {

using nlohmann::json;
using Written = nlohmann::ordered_json;
namespace keys = platform::keys;

constexpr std::array playerOneKeys{keys::up,      keys::down,    keys::left,    keys::right,
                                   keys::keypad8, keys::keypad2, keys::keypad4, keys::keypad6,
                                   keys::enter,   keys::esc};
// Left and Right are for the settings screen; in a game the joiner's peer turns them into A and D
// before it asks maySend.
constexpr std::array playerTwoKeys{keys::a,    keys::d,     keys::up,    keys::down,
                                   keys::left, keys::right, keys::enter, keys::esc};

// Half the range, so that the sum of two times read from messages still fits, and a peer can add
// its window or delay to one without overflow.
constexpr Nanoseconds latestTime = std::numeric_limits<Nanoseconds>::max() / 2;

[[noreturn]] void fail(const std::string& what) { throw MessageError(what); }

std::string markName(MarkKind mark) { return mark == MarkKind::Second ? "second" : "end"; }

Written eventsJson(const std::vector<run::KeyEvent>& events) {
  // Made an array at once, so that no events are written as [] and not as null, which readKeys
  // would refuse.
  Written list = Written::array();
  for (const run::KeyEvent& event : events) {
    list.push_back({{"at", event.at},
                    {"key", run::keyName(event.key)},
                    {"down", event.action == run::KeyAction::Press}});
  }
  return list;
}

Written keysJson(const Keys& keys) {
  return {{"player", static_cast<int>(keys.player)},
          {"events", eventsJson(keys.events)},
          {"upTo", keys.upTo}};
}

Written body(const Start& start) {
  Written object = {{"clock", start.clock}, {"seed", start.seed}};
  if (start.rejoin) object["rejoin"] = true;
  return object;
}
Written body(const Keys& keys) { return keysJson(keys); }
Written body(const Ping& ping) { return {{"id", ping.id}, {"now", ping.now}}; }
Written body(const Pong& pong) {
  Written object = {{"id", pong.id}, {"now", pong.now}};
  if (pong.held != 0) object["held"] = pong.held;
  return object;
}
Written body(const Hash& hash) {
  // to_chars writes neither leading zeros nor an end mark: the seventeenth char, left 0, ends the
  // text, and the insert below fills it up to the 16 digits the reader asks for. A hash of 255
  // gives "ff", then fourteen zeros before it.
  std::array<char, 17> hex{};
  std::to_chars(hex.data(), hex.data() + 16, hash.hash, 16);
  std::string digits(hex.data());
  digits.insert(0, 16 - digits.size(), '0');
  return {{"at", hash.at}, {"mark", markName(hash.mark)}, {"hash", digits}};
}
Written body(const Bye& bye) {
  Written object = {{"reason", bye.reason}, {"at", bye.at}};
  if (bye.fault) object["fault"] = true;
  return object;
}
// An empty object and not a null, since the update in encode takes only objects.
Written body(const Pause&) { return Written::object(); }
Written body(const Resume&) { return Written::object(); }
Written body(const Log& log) {
  Written keys = keysJson(log.keys);
  keys["last"] = log.last;
  if (log.yours) keys["yours"] = true;
  return keys;
}

// In the order of Message's alternatives: encode looks a name up by the variant's index, and
// decode passes a name's position to readBody as its case number, so "pong" at 3 is case 3. The
// assert below checks the count but not the order, so a new type has to take the same place in all
// three.
constexpr std::array typeNames{"start", "keys",  "ping",   "pong", "hash",
                               "bye",   "pause", "resume", "log"};
static_assert(typeNames.size() == std::variant_size_v<Message>);

// One message object, read field by field: every field it has must be read,
// so that one the type does not have is an error too.
class Reader {
 public:
  // `known`: how many of the object's fields have been read already ("v"
  // and "t" of a message).
  Reader(const json& object, std::string type, std::size_t known = 2)
      : object_(object), type_(std::move(type)), read_(known) {}

  // Counts each call, not each distinct name, so a field must be asked for once only or the sum in
  // done goes wrong. The reference points into the object, which must outlive the reader.
  const json& field(const char* name) {
    const auto found = object_.find(name);
    if (found == object_.end()) fail(type_ + " message without \"" + name + "\"");
    ++read_;
    return *found;
  }

  std::int64_t whole(const char* name, std::int64_t lowest, std::int64_t highest) {
    const json& value = field(name);
    if (!value.is_number_integer())
      fail(type_ + " message: \"" + name + "\" is not a whole number");
    // Checked before the conversion to signed, in which a number above the signed range would turn
    // negative: 18446744073709551615 would become -1. The cast of highest needs it to be 0 or
    // more.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest))
      fail(type_ + " message: \"" + name + "\" is out of range");
    const std::int64_t number = value.get<std::int64_t>();
    if (number < lowest || number > highest)
      fail(type_ + " message: \"" + name + "\" is out of range");
    return number;
  }

  std::uint64_t unsignedWhole(const char* name) {
    const json& value = field(name);
    // The parser keeps a number with a minus sign as signed, so -1 is refused here, while the full
    // 64 bits are open to an id.
    if (!value.is_number_unsigned())
      fail(type_ + " message: \"" + name + "\" is not a whole number");
    return value.get<std::uint64_t>();
  }

  Nanoseconds time(const char* name) { return whole(name, 0, latestTime); }

  std::string text(const char* name, std::size_t longest) {
    const json& value = field(name);
    if (!value.is_string()) fail(type_ + " message: \"" + name + "\" is not a text");
    std::string words = value.get<std::string>();
    // The length is in bytes of UTF-8, not in characters.
    if (words.size() > longest) fail(type_ + " message: \"" + name + "\" is too long");
    return words;
  }

  bool flag(const char* name) {
    const json& value = field(name);
    if (!value.is_boolean()) fail(type_ + " message: \"" + name + "\" is not true or false");
    return value.get<bool>();
  }

  // A flag that is written only when true: false when the message has none.
  bool optionalFlag(const char* name) { return object_.contains(name) && flag(name); }
  // A time that is written only when not 0.
  Nanoseconds optionalTime(const char* name) { return object_.contains(name) ? time(name) : 0; }

  // Every field has been read: the message has none of its own.
  void done() const {
    // A start without "rejoin" counts 2 for "v" and "t" and 2 for "clock" and "seed"; if the
    // object holds 5 fields, one of them is unknown.
    if (read_ != object_.size()) fail(type_ + " message with a field it does not have");
  }

  const std::string& type() const { return type_; }

 private:
  const json& object_;
  std::string type_;
  std::size_t read_;
};

std::string playerName(Player player) {
  return "player " + std::to_string(static_cast<int>(player));
}

run::KeyEvent readEvent(const json& item, const std::string& type, Player player) {
  if (!item.is_object()) fail(type + " message: an event is not an object");
  // An event has no "v" or "t" of its own, so the count starts at 0 and must come to 3.
  Reader fields(item, type + " event", 0);
  run::KeyEvent event;
  event.at = fields.time("at");
  const std::string name = fields.text("key", 16);
  event.action = fields.flag("down") ? run::KeyAction::Press : run::KeyAction::Release;
  fields.done();
  const std::optional<platform::Key> key = run::namedKey(name);
  if (!key) fail(type + " message: unknown key " + run::quotedText(name));
  if (!maySend(player, *key)) fail(playerName(player) + " may not send the key " + name);
  event.key = *key;
  return event;
}

// Reads the fields that keys and log share, and leaves done to decode, as a log has more to come.
// The player is read first because each event's key is checked against what that player may send.
Keys readKeys(Reader& reader) {
  Keys keys;
  keys.player = static_cast<Player>(reader.whole("player", 1, 2));
  const json& events = reader.field("events");
  if (!events.is_array()) fail(reader.type() + " message: \"events\" is not a list");
  if (events.size() > maxEventsPerMessage) fail(reader.type() + " message with too many events");
  for (const json& item : events) {
    const run::KeyEvent event = readEvent(item, reader.type(), keys.player);
    // Equal stamps are refused too, so that a stamp names one event of a player.
    if (!keys.events.empty() && event.at <= keys.events.back().at)
      fail(reader.type() + " message: events out of order");
    keys.events.push_back(event);
  }
  keys.upTo = reader.time("upTo");
  // The stamps rise, so checking the last covers them all: 5 and 9 pass with an upTo of 9 and fail
  // with 8.
  if (!keys.events.empty() && keys.events.back().at > keys.upTo)
    fail(reader.type() + " message: an event after upTo");
  return keys;
}

Message readBody(std::size_t type, Reader& reader) {
  switch (type) {
    case 0: {
      Start start;
      // The highest is 8639999, the last hundredth of a second before midnight.
      start.clock = reader.whole("clock", 0, 24LL * 60 * 60 * 100 - 1);
      start.seed = static_cast<std::uint32_t>(reader.whole("seed", 0, run::maxSeed));
      start.rejoin = reader.optionalFlag("rejoin");
      return start;
    }
    case 1:
      return readKeys(reader);
    case 2:
      return Ping{reader.unsignedWhole("id"), reader.time("now")};
    case 3: {
      Pong pong;
      pong.id = reader.unsignedWhole("id");
      pong.now = reader.time("now");
      pong.held = reader.optionalTime("held");
      return pong;
    }
    case 4: {
      Hash hash;
      hash.at = reader.time("at");
      const std::string mark = reader.text("mark", 8);
      if (mark != "second" && mark != "end")
        fail("hash message: unknown mark " + run::quotedText(mark));
      hash.mark = mark == "second" ? MarkKind::Second : MarkKind::GameEnd;
      const std::string digits = reader.text("hash", 16);
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), hash.hash, 16);
      // from_chars stops without an error at the first character that is no digit, hence the check
      // of end, and it takes capitals, which are refused so that a hash has the one spelling
      // encode gives it.
      if (digits.size() != 16 || error != std::errc() || end != digits.data() + digits.size() ||
          std::any_of(digits.begin(), digits.end(), [](char c) { return c >= 'A' && c <= 'F'; }))
        fail("hash message: \"hash\" is not 16 hexadecimal digits");
      return hash;
    }
    case 5: {
      Bye bye;
      bye.reason = reader.text("reason", maxReasonBytes);
      bye.at = reader.time("at");
      bye.fault = reader.optionalFlag("fault");
      return bye;
    }
    case 6:
      return Pause{};
    case 7:
      return Resume{};
    default: {
      Log log;
      log.keys = readKeys(reader);
      log.last = reader.flag("last");
      log.yours = reader.optionalFlag("yours");
      return log;
    }
  }
}

}  // namespace

bool maySend(Player player, platform::Key key) {
  // Takes any list type, since the two arrays differ in length and so in type.
  const auto allowed = [key](const auto& list) {
    return std::find(list.begin(), list.end(), key) != list.end();
  };
  return player == Player::One ? allowed(playerOneKeys) : allowed(playerTwoKeys);
}

std::string encode(const Message& message) {
  Written object = {{"v", messageVersion}, {"t", typeNames[message.index()]}};
  // The ordered object keeps "v" and "t" in front, and no body has a field of either name that
  // would overwrite them.
  object.update(std::visit([](const auto& each) { return body(each); }, message));
  return object.dump();
}

Message decode(std::string_view text) {
  // Length comes first, so that an overlong text is never parsed.
  if (text.size() > maxMessageBytes)
    fail("a message of " + std::to_string(text.size()) + " bytes, longer than " +
         std::to_string(maxMessageBytes));
  // With false as the last argument, bad syntax gives a discarded value instead of the library's
  // own exception, which callers that catch MessageError would miss.
  const json object = json::parse(text, nullptr, false);
  if (object.is_discarded()) fail("a message that is not JSON");
  if (!object.is_object()) fail("a message that is not a JSON object");
  const auto version = object.find("v");
  if (version == object.end() || !version->is_number_integer()) fail("a message without a version");
  // Compared before the type is looked at, so that a type known only to another version is
  // reported as a difference of versions.
  if (*version != messageVersion)
    fail("a message of version " + version->dump() + ", not " + std::to_string(messageVersion) +
         ": the two games are of different versions");
  const auto type = object.find("t");
  if (type == object.end() || !type->is_string()) fail("a message without a type");
  const std::string name = type->get<std::string>();
  const auto known = std::find(typeNames.begin(), typeNames.end(), name);
  if (known == typeNames.end()) fail("a message of unknown type " + run::quotedText(name));
  Reader reader(object, name);
  Message message = readBody(static_cast<std::size_t>(known - typeNames.begin()), reader);
  // Only after the whole body is read can a field left over be told from one not yet reached.
  reader.done();
  return message;
}

}  // namespace net

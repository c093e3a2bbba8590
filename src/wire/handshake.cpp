/*
 * Builds and parses the small JSON messages that pair two players and tell them about their
 * connections. Everything written starts from message(), and everything read passes
 * versionedObject() before a field is looked at. The two readers fail differently: readHello
 * throws a HelloError, whose text the doorway sends back as the refusal, while readReply never
 * refuses and leaves the kind at its default, which lets FriendWatch pass such a text on to the
 * session. The functions share no state.
 */
#include "wire/handshake.h"

#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "wire/code.h"

namespace wire {
namespace {

// Written in the order the fields are documented; read as the game's
// messages are (net/messages.cpp), with the one JSON reader both need.
using Json = nlohmann::ordered_json;
using Read = nlohmann::json;

// The nested pairs become an object because each begins with a string. Fields added by the callers
// follow "v" and "t" in the order they are set.
Json message(const char* type) { return Json{{"v", protocolVersion}, {"t", type}}; }

// A whole-number field, or 0 when it is missing, not a whole number or
// beyond an int (never cut down to one: 4294967297 is no 1).
int intField(const Read& json, const char* key) {
  const auto field = json.find(key);
  if (field == json.end() || !field->is_number_integer()) return 0;
  // The parser stores whole numbers without a minus sign as unsigned, so 3 is handled here and -3
  // below. 4294967297 is above 2147483647 and gives 0; 1.0 is a floating-point number and was
  // turned away above.
  if (field->is_number_unsigned()) {
    const auto value = field->get<std::uint64_t>();
    return value <= std::numeric_limits<int>::max() ? static_cast<int>(value) : 0;
  }
  const auto value = field->get<std::int64_t>();
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
             ? static_cast<int>(value)
             : 0;
}

// The parsed object of a message of this version, or a null value.
Read versionedObject(const std::string& text) {
  // With exceptions off, text that is not JSON gives a discarded value, which is no object and so
  // fails the next check.
  Read json = Read::parse(text, nullptr, false);
  if (!json.is_object() || intField(json, "v") != protocolVersion) return nullptr;
  const auto type = json.find("t");
  // Callers rely on this: they read "t" as a string without checking it again.
  if (type == json.end() || !type->is_string()) return nullptr;
  return json;
}

// A missing field, one of another type and an empty string all come back empty; a caller that must
// tell them apart asks contains() first, as readHello does for the code.
std::string stringField(const Read& json, const char* key) {
  const auto field = json.find(key);
  return field != json.end() && field->is_string() ? field->get<std::string>() : std::string{};
}

}  // namespace

std::string helloMessage(const Hello& hello) {
  Json json = message("hello");
  switch (hello.role) {
    case Role::Host:
      json["role"] = "host";
      break;
    case Role::Join:
      json["role"] = "join";
      break;
    case Role::Rejoin:
      json["role"] = "rejoin";
      break;
  }
  // A host sends a code only when it has one, since readHello takes a host without the field as
  // one opening a new game. For the other roles the code must be filled in: shownCode throws
  // std::out_of_range on fewer than five characters.
  if (hello.role != Role::Host || !hello.code.empty()) json["code"] = shownCode(hello.code);
  if (hello.role == Role::Rejoin) json["token"] = hello.token;
  return json.dump();
}

Hello readHello(const std::string& text) {
  const Read json = versionedObject(text);
  // The null test has to come first, as a null value has no "t" to look up.
  if (json.is_null() || json["t"] != "hello")
    throw HelloError("the other side speaks another version of the game");
  const std::string role = stringField(json, "role");
  Hello hello;
  if (role == "host") {
    hello.role = Role::Host;
    // A host with a code comes back to its game.
    if (!json.contains("code")) return hello;
  } else if (role == "join") {
    hello.role = Role::Join;
  } else if (role == "rejoin") {
    hello.role = Role::Rejoin;
    hello.token = stringField(json, "token");
    if (hello.token.empty()) throw HelloError("the hello has no rejoin token");
  } else {
    throw HelloError("the other side speaks another version of the game");
  }
  // Reached by join, by rejoin and by a host that sent a code.
  if (!json.contains("code")) throw HelloError("the hello has no session code");
  // "abcde-fgh1o" becomes "ABCDEFGH10", the dashless form kept in Hello. A code that is not a
  // string reads as empty and is refused on the next line.
  const auto code = canonicalCode(stringField(json, "code"));
  if (!code) throw HelloError("that is no session code");
  hello.code = *code;
  return hello;
}

// Writes the code just as it is given, so the caller passes the form with the dash. The parameter
// hides the function of the same name.
std::string sessionMessage(const std::string& shownCode) {
  Json json = message("session");
  json["code"] = shownCode;
  return json.dump();
}

std::string pairedMessage(int player, const std::string& token) {
  Json json = message("paired");
  json["player"] = player;
  json["token"] = token;
  return json.dump();
}

std::string awayMessage() { return message("away").dump(); }
std::string backMessage() { return message("back").dump(); }

std::string refusedMessage(const std::string& reason) {
  Json json = message("refused");
  json["reason"] = reason;
  return json.dump();
}

std::string endedMessage(const std::string& reason) {
  Json json = message("ended");
  json["reason"] = reason;
  return json.dump();
}

Reply readReply(const std::string& text) {
  Reply reply;
  const Read json = versionedObject(text);
  if (json.is_null()) return reply;
  const std::string type = json["t"];
  if (type == "session") {
    reply.kind = Reply::Kind::Session;
    reply.code = stringField(json, "code");
  } else if (type == "paired") {
    reply.kind = Reply::Kind::Paired;
    // A missing or unusable player number arrives as 0, and a missing token as an empty string;
    // neither is reported here.
    reply.player = intField(json, "player");
    reply.token = stringField(json, "token");
  } else if (type == "away") {
    reply.kind = Reply::Kind::Away;
  } else if (type == "back") {
    reply.kind = Reply::Kind::Back;
  } else if (type == "refused" || type == "ended") {
    // Both types carry a reason and differ only in the kind.
    reply.kind = type == "refused" ? Reply::Kind::Refused : Reply::Kind::Ended;
    reply.reason = stringField(json, "reason");
  }
  return reply;
}

// Compares exactly, so "paired" matches and "Paired" does not. A message type added to this file
// needs its entry here, and the array's size raised with it.
bool isConnectionMessage(const std::string& type) {
  constexpr std::array<std::string_view, 7> types = {"hello", "session", "paired", "away",
                                                     "back",  "refused", "ended"};
  for (const std::string_view connectionType : types) {
    if (type == connectionType) return true;
  }
  return false;
}

}  // namespace wire

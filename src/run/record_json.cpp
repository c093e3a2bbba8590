/*
 * Writes the game's record as JSON, either as an object or as text laid out by hand. Both walk
 * game::recordFields() and take each value from fieldJson(), so they agree on names, order and
 * numbers.
 */
#include "run/record_json.h"

#include <variant>

#include "game/record_fields.h"
#include "run/json_number.h"

namespace run {

namespace {

template <std::size_t size>
nlohmann::ordered_json floatArray(const std::array<float, size>& values) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (float value : values) array.push_back(floatNumber(value));
  return array;
}

// One field's value as JSON.
nlohmann::ordered_json fieldJson(const game::Record& record, const game::Field& field) {
  return std::visit(
      [&record](auto member) -> nlohmann::ordered_json {
        // The field holds a pointer to a member of the record; its type picks the branch at
        // compile time, and whatever is neither float nor double is taken as an array of floats.
        const auto& value = record.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, float>) {
          return floatNumber(value);
        } else if constexpr (std::is_same_v<Value, double>) {
          return doubleNumber(value);
        } else {
          return floatArray(value);
        }
      },
      field.member);
}

}  // namespace

nlohmann::ordered_json recordJson(const game::Record& record) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const game::Field& field : game::recordFields()) {
    object[std::string(field.name)] = fieldJson(record, field);
  }
  return object;
}

std::string recordJsonText(const game::Record& record) {
  std::string text = "{\n";
  bool first = true;
  for (const game::Field& field : game::recordFields()) {
    if (!first) text += ",\n";
    first = false;
    // dump() without an indent keeps an array on its field's line, and dumping the name as well
    // quotes and escapes it.
    text += "  " + nlohmann::ordered_json(std::string(field.name)).dump() + ": " +
            fieldJson(record, field).dump();
  }
  text += "\n}\n";
  return text;
}

}  // namespace run

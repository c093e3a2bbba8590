#pragma once
// The record as one JSON object keyed by the record's own names ("GOL1!",
// "A#", "X!", ...), in the record's order; arrays as JSON arrays. Every
// number reads back bit for bit (json_number.h).

#include <nlohmann/json.hpp>
#include <string>

#include "game/record.h"

namespace run {

// The record as a JSON object.
nlohmann::ordered_json recordJson(const game::Record& record);

// The record as a JSON text, one field a line.
std::string recordJsonText(const game::Record& record);

}  // namespace run

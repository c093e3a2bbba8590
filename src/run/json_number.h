#pragma once
// Numbers of the record as JSON: written in their shortest form and read back
// bit for bit.

#include <nlohmann/json.hpp>

namespace run {

// A float as a JSON number whose text is the float's shortest round-trip form
// (0.1F is written 0.1, not 0.10000000149011612) and which reads back, as a
// double cast to float, to exactly this float. Not finite: null.
nlohmann::ordered_json floatNumber(float value);

// A double as a JSON number in its shortest round-trip form. Not finite: null.
nlohmann::ordered_json doubleNumber(double value);

}  // namespace run

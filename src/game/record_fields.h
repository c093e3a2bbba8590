#pragma once
// The record's fields by their own names ("GOL1!", "A#", "X!", ...), for
// dumps, traces and tests.

#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "game/record.h"

namespace game {

// One field of the record: a float, a double, or a float array.
struct Field {
  std::string_view name;
  std::variant<float Record::*, double Record::*, History Record::*,
               std::array<float, settingsCount> Record::*>
      member;
};

// Every field of the record, in the record's order.
std::span<const Field> recordFields();

}  // namespace game

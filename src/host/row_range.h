#pragma once
// A run of picture or window rows.

namespace host {

// Rows first to last - 1; empty when first == last.
struct RowRange {
  int first = 0;
  int last = 0;
  bool empty() const { return first >= last; }
  // The rows from the first of either to the last of either.
  RowRange spanning(RowRange other) const {
    if (other.empty()) return *this;
    if (empty()) return other;
    return {first < other.first ? first : other.first, last > other.last ? last : other.last};
  }
  bool operator==(const RowRange&) const = default;
};

}  // namespace host

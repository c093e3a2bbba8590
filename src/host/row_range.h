#pragma once
// A run of picture or window rows.

namespace host {

// Rows first to last - 1; empty when first == last.
struct RowRange {
  int first = 0;
  int last = 0;
  bool empty() const { return first >= last; }
  bool operator==(const RowRange&) const = default;
};

}  // namespace host

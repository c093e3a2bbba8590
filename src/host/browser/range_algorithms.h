#pragma once
// std::ranges::find, lower_bound and is_sorted for a standard library that
// has the ranges but not yet their algorithms (the libc++ of the browser
// build). They do what the standard ones do, projections included, for the
// forward ranges the program hands them. The browser build includes this
// header in every file; elsewhere only the function objects in
// host::browser are defined, so that tests can hold them against the real
// thing.

#include <functional>
#include <iterator>
#include <ranges>

namespace host::browser {

struct FindInRange {
  template <class Range, class Value, class Projection = std::identity>
  constexpr auto operator()(Range&& range, const Value& value, Projection projection = {}) const {
    auto first = std::ranges::begin(range);
    const auto last = std::ranges::end(range);
    while (first != last && !(std::invoke(projection, *first) == value)) ++first;
    return first;
  }
};

struct LowerBoundInRange {
  template <class Range, class Value, class Compare = std::ranges::less, class Projection = std::identity>
  constexpr auto operator()(Range&& range, const Value& value, Compare compare = {},
                            Projection projection = {}) const {
    auto first = std::ranges::begin(range);
    auto count = std::distance(first, std::ranges::end(range));
    while (count > 0) {
      const auto half = count / 2;
      const auto middle = std::next(first, half);
      if (std::invoke(compare, std::invoke(projection, *middle), value)) {
        first = std::next(middle);
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return first;
  }
};

struct RangeIsSorted {
  template <class Range, class Compare = std::ranges::less, class Projection = std::identity>
  constexpr bool operator()(Range&& range, Compare compare = {}, Projection projection = {}) const {
    auto first = std::ranges::begin(range);
    const auto last = std::ranges::end(range);
    if (first == last) return true;
    for (auto next = std::next(first); next != last; first = next, ++next) {
      if (std::invoke(compare, std::invoke(projection, *next), std::invoke(projection, *first))) return false;
    }
    return true;
  }
};

}  // namespace host::browser

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

inline constexpr host::browser::FindInRange find{};
inline constexpr host::browser::LowerBoundInRange lower_bound{};
inline constexpr host::browser::RangeIsSorted is_sorted{};

}  // namespace std::ranges
#endif

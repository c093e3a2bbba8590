#pragma once
// std::ranges::find, lower_bound and is_sorted for a standard library that
// has the ranges but not yet their algorithms (the libc++ of the browser
// build). They do what the standard ones do, projections included, for the
// forward ranges the program hands them. The browser build includes this
// header in every file.

#include <functional>
#include <iterator>
#include <ranges>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

namespace kiemura_stand_in {

struct Find {
  template <class Range, class Value, class Projection = identity>
  constexpr auto operator()(Range&& range, const Value& value, Projection projection = {}) const {
    auto first = ranges::begin(range);
    const auto last = ranges::end(range);
    while (first != last && !(invoke(projection, *first) == value)) ++first;
    return first;
  }
};

struct LowerBound {
  template <class Range, class Value, class Compare = ranges::less, class Projection = identity>
  constexpr auto operator()(Range&& range, const Value& value, Compare compare = {},
                            Projection projection = {}) const {
    auto first = ranges::begin(range);
    auto count = std::distance(first, ranges::end(range));
    while (count > 0) {
      const auto half = count / 2;
      const auto middle = std::next(first, half);
      if (invoke(compare, invoke(projection, *middle), value)) {
        first = std::next(middle);
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return first;
  }
};

struct IsSorted {
  template <class Range, class Compare = ranges::less, class Projection = identity>
  constexpr bool operator()(Range&& range, Compare compare = {}, Projection projection = {}) const {
    auto first = ranges::begin(range);
    const auto last = ranges::end(range);
    if (first == last) return true;
    for (auto next = std::next(first); next != last; first = next, ++next) {
      if (invoke(compare, invoke(projection, *next), invoke(projection, *first))) return false;
    }
    return true;
  }
};

}  // namespace kiemura_stand_in

inline constexpr kiemura_stand_in::Find find{};
inline constexpr kiemura_stand_in::LowerBound lower_bound{};
inline constexpr kiemura_stand_in::IsSorted is_sorted{};

}  // namespace std::ranges
#endif

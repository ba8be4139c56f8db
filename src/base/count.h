#pragma once

#include <cstdint>

namespace decolor {

/// A count of files or lines: exact up to 16,777,216, where it stops growing (the range the
/// counters of the original program kept exactly).
class Count {
 public:
  /// The value at which a count stops growing.
  static constexpr std::int64_t kLimit = 16777216;

  constexpr Count() = default;
  constexpr explicit Count(std::int64_t value) : value_(value < kLimit ? value : kLimit) {}

  /// Adds one, unless the count has reached its limit.
  constexpr Count& operator++() {
    if (value_ < kLimit) ++value_;
    return *this;
  }

  /// The current value.
  constexpr std::int64_t value() const { return value_; }

 private:
  std::int64_t value_ = 0;
};

}  // namespace decolor

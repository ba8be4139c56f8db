#pragma once

#include <cstdint>
#include <utility>

namespace decolor {

/// One open object of the host (a file descriptor, or a Windows HANDLE's bits), owned alone:
/// it moves, never copies, and is closed once, when its owner ends or gives it up.
class HostHandle {
 public:
  /// The host's value: wide enough for a descriptor and for a HANDLE.
  using Value = std::intptr_t;
  /// What no open object is: -1 is no descriptor and INVALID_HANDLE_VALUE.
  static constexpr Value kNone = -1;

  HostHandle() = default;
  /// Owns `value`; kNone owns nothing.
  explicit HostHandle(Value value) : value_(value) {}
  HostHandle(HostHandle&& other) noexcept : value_(other.release()) {}
  HostHandle& operator=(HostHandle&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = other.release();
    }
    return *this;
  }
  HostHandle(const HostHandle&) = delete;
  HostHandle& operator=(const HostHandle&) = delete;
  /// Closes what is still owned, ignoring failures: nothing is left to tell.
  ~HostHandle() { reset(); }

  /// Whether an object is owned.
  bool isOpen() const { return value_ != kNone; }
  /// The host's value, for the host's calls; ownership stays here.
  Value value() const { return value_; }
  /// Gives up ownership, for a close whose failure the caller reports.
  Value release() noexcept { return std::exchange(value_, kNone); }
  /// Closes what is owned, ignoring failures.
  void reset() noexcept {
    if (isOpen()) closeHostHandle(release());
  }

 private:
  /// The host's close, defined in each host's file services.
  static void closeHostHandle(Value value) noexcept;

  Value value_ = kNone;
};

}  // namespace decolor

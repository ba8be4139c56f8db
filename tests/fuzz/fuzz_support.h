#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace decolor::fuzz {

/// A fuzzer's input read as a sequence of small decisions; past its end every read gives 0, so
/// any input decodes to some run.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return bytes_.empty(); }

  std::uint8_t takeByte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }

  /// A whole number from `low` to `high` (at most 256 values apart).
  int takeInt(int low, int high) { return low + takeByte() % (high - low + 1); }

  /// Up to `count` bytes: fewer when the input ends first.
  std::string_view takeBytes(std::size_t count) {
    const std::string_view taken = bytes_.substr(0, count);
    bytes_.remove_prefix(taken.size());
    return taken;
  }

 private:
  std::string_view bytes_;
};

/// The bytes with everything outside printable ASCII as \xNN, for mismatch reports.
inline std::string printable(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return '"' + shown + '"';
}

/// Ends the run when an oracle disagrees, so libFuzzer reports it and keeps the input.
[[noreturn]] inline void mismatch(const std::string& what) {
  std::fprintf(stderr, "ORACLE MISMATCH: %s\n", what.c_str());
  std::abort();
}

}  // namespace decolor::fuzz

#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace decolor::testing {

/// Starts a test with no COMSPEC in the environment and gives the caller's COMSPEC back at its
/// end, so tests that set it cannot change the ones after them.
class ComspecGuard {
 public:
  ComspecGuard() {
    if (const char* value = std::getenv("COMSPEC")) saved_ = value;
    unsetenv("COMSPEC");
  }
  ~ComspecGuard() {
    if (saved_) {
      setenv("COMSPEC", saved_->c_str(), 1);
    } else {
      unsetenv("COMSPEC");
    }
  }
  ComspecGuard(const ComspecGuard&) = delete;
  ComspecGuard& operator=(const ComspecGuard&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace decolor::testing

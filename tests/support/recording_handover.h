#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace decolor::testing {

/// Stands in for the terminal that a command interpreter borrows, so a test sees each hand-over
/// in order, each with what `probe` tells of that moment.
class RecordingHandover final : public TerminalHandover {
 public:
  void handOver() override { events.push_back("release" + probe()); }
  void takeBack() override { events.push_back("reclaim" + probe()); }

  std::function<std::string()> probe = [] { return std::string(); };
  std::vector<std::string> events;
};

}  // namespace decolor::testing

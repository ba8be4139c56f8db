#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "platform/host_error.h"
#include "platform/standard_output.h"

namespace decolor {

void writeOutputLines(const std::vector<Text>& lines) {
  std::string out;
  for (const Text& line : lines) {
    for (const char byte : line) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    out.push_back('\n');
  }
  std::string_view rest = out;
  while (!rest.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      raiseHostError(errno, HostCall::Write, {});
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace decolor

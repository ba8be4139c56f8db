#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/cp437.h"
#include "base/run_error.h"
#include "platform/host_error.h"
#include "platform/standard_output.h"

namespace decolor {
namespace {

bool pipeSignalIgnored() {
  struct sigaction action {};
  sigaction(SIGPIPE, nullptr, &action);
  return action.sa_handler == SIG_IGN;
}

}  // namespace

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
      // A reader that went away (`decolor --help | head -1`) ends the run by SIGPIPE, as it
      // ends any program writing to a pipe, the terminal given back first; only where SIGPIPE
      // was ignored from the start is it a failure of the write, as for any tool.
      if (errno == EPIPE && !pipeSignalIgnored()) throw UserBreak{};
      raiseHostError(errno, HostCall::Write, {});
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace decolor

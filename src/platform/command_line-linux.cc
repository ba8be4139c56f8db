#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "names/dos_name.h"
#include "platform/command_line.h"
#include "platform/host_error.h"
#include "platform/interpreter_job-linux.h"

namespace decolor {
namespace {

constexpr const char* kBundledInterpreter = "decolor-cmd";

bool isExecutableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// The directory of the running executable, with its final "/".
std::optional<std::string> executableDirectory() {
  std::string path(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// The directory above `directory` (which ends in "/"), with its final "/".
std::string parentOf(const std::string& directory) {
  const std::size_t slash = directory.rfind('/', directory.size() >= 2 ? directory.size() - 2 : 0);
  return slash == std::string::npos ? directory : directory.substr(0, slash + 1);
}

// The bundled interpreter, beside decolor (build tree) or in the install's libexec. Missing, it is
// a file not found, as a COMSPEC naming a missing program is, and the message says where it was
// looked for.
std::string bundledInterpreter() {
  const std::optional<std::string> directory = executableDirectory();
  std::vector<std::string> candidates;
  if (directory) {
    candidates = {*directory + kBundledInterpreter,
                  parentOf(*directory) + "libexec/decolor/" + kBundledInterpreter};
  }
  for (const std::string& candidate : candidates) {
    if (isExecutableFile(candidate)) return candidate;
  }
  RunError error(ErrorNumber::FileNotFound);
  error.fileName = kBundledInterpreter;
  error.detail = "looked for";
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    *error.detail += (index == 0 ? " as " : " and ") + candidates[index];
  }
  throw error;
}

// DOS always names an interpreter in COMSPEC; here the bundled one stands in when the
// environment has none. A COMSPEC that is set but empty names none at all.
std::string interpreterPath() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec == nullptr) return bundledInterpreter();
  while (*comspec == ' ') ++comspec;
  if (*comspec == '\0') throw failureBecause(ErrorNumber::IllegalFunctionCall, "COMSPEC is empty");
  return comspec;
}

// How a failure met while the interpreter ran reaches the run, once it has ended: its exit
// status is the error number (the bundled interpreter exits with decolor's numbers), a signal of
// the terminal that ended it ends the run too, and any other end is a failure of its own.
void checkInterpreterEnd(int status) {
  // Ctrl+C, Ctrl+\ and a closed terminal now reach only the interpreter, which holds the
  // terminal: the signal is passed on to decolor's own handling, as if it had come to it too.
  const int signalNumber = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (signalNumber == SIGINT || signalNumber == SIGQUIT || signalNumber == SIGHUP) {
    raise(signalNumber);
    throw UserBreak{};
  }
  if (!WIFEXITED(status)) throw RunError(ErrorNumber::OtherFailure);
  if (WEXITSTATUS(status) == 0) return;
  throw RunError(errorNumberOf(WEXITSTATUS(status)).value_or(ErrorNumber::OtherFailure));
}

}  // namespace

void runCommandLine(const Text& commandLine, TerminalHandover* terminal, HeldDiagnostics& held) {
  const std::string path = interpreterPath();

  if (terminal != nullptr) terminal->handOver();
  // With a screen drawn, what the interpreter says on standard error would be wiped by it.
  const JobEnd end =
      runInterpreterJob({path, "/C", hostNameBytes(commandLine)}, terminal ? &held : nullptr);
  if (terminal != nullptr) terminal->takeBack();

  if (end.endingSignal != 0) throw UserBreak{};
  if (end.startError != 0) {
    RunError error(hostErrorNumber(end.startError, HostCall::Start, path));
    error.fileName = path;
    throw error;
  }
  checkInterpreterEnd(end.waitStatus);
}

}  // namespace decolor

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "platform/command_line.h"
#include "platform/dos_name.h"
#include "platform/host_error.h"

extern char** environ;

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

// The bundled interpreter, beside decolor (build tree) or in the install's libexec.
std::optional<std::string> bundledInterpreter() {
  std::optional<std::string> directory = executableDirectory();
  if (!directory) return std::nullopt;
  for (const std::string& candidate : {*directory + kBundledInterpreter,
                                       *directory + "../libexec/decolor/" + kBundledInterpreter}) {
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

// DOS always names an interpreter in COMSPEC; here the bundled one stands in when the
// environment has none. A COMSPEC that is set but empty names none at all.
std::optional<std::string> interpreterPath() {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec == nullptr) return bundledInterpreter();
  while (*comspec == ' ') ++comspec;
  if (*comspec == '\0') return std::nullopt;
  return std::string(comspec);
}

// Sets a signal's action for the life of the object.
class SignalAction {
 public:
  SignalAction(int signalNumber, void (*handler)(int)) : signalNumber_(signalNumber) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, &previous_);
  }
  ~SignalAction() { sigaction(signalNumber_, &previous_, nullptr); }
  SignalAction(const SignalAction&) = delete;
  SignalAction& operator=(const SignalAction&) = delete;

 private:
  int signalNumber_;
  struct sigaction previous_ {};
};

// Starts the interpreter with SIGINT at its default action and no blocked signals, so that
// Ctrl+C reaches it in the usual way, and waits for it. Gives the errno of a failed start, or
// 0 and the interpreter's wait status in `status`.
int spawnAndWait(const std::string& path, const std::string& commandLine, int& status) {
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) return ENOMEM;
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigset_t noMask;
  sigemptyset(&noMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &noMask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string slashC = "/C";
  char* argv[] = {const_cast<char*>(path.c_str()), slashC.data(),
                  const_cast<char*>(commandLine.c_str()), nullptr};
  pid_t child = 0;
  int error = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return error;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// How a failure met while the interpreter ran reaches the run, once it has ended: its exit
// status is the error number (the bundled interpreter exits with decolor's numbers), a Ctrl+C
// that ended it is the user's break, and any other end is a failure of its own.
void checkInterpreterEnd(int status, Location at) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) throw UserBreak{};
  if (!WIFEXITED(status)) throw RunError(ErrorNumber::OtherFailure, at);
  if (WEXITSTATUS(status) == 0) return;
  throw RunError(errorNumberOf(WEXITSTATUS(status)).value_or(ErrorNumber::OtherFailure), at);
}

}  // namespace

void runCommandLine(const Text& commandLine, TerminalHandover* terminal, Location at) {
  std::optional<std::string> path = interpreterPath();
  if (!path) throw RunError(ErrorNumber::IllegalFunctionCall, at);

  if (terminal != nullptr) terminal->handOver();
  int status = 0;
  int error;
  {
    // Ctrl+C is the interpreter's while it runs; its end must be seen even when decolor was
    // started with SIGCHLD ignored, which would let the system take the status away.
    const SignalAction ignoreBreak(SIGINT, SIG_IGN);
    const SignalAction seeEnd(SIGCHLD, SIG_DFL);
    error = spawnAndWait(*path, hostNameBytes(commandLine), status);
  }
  if (terminal != nullptr) terminal->takeBack();

  if (error != 0) raiseHostError(error, HostCall::Start, *path, at);
  checkInterpreterEnd(status, at);
}

}  // namespace decolor

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/command_line.h"
#include "platform/dos_name.h"
#include "base/run_error.h"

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

// DOS always names an interpreter in COMSPEC; here the bundled one stands in when the
// environment has none, found beside decolor (build tree) or in the install's libexec.
std::optional<std::string> interpreterPath() {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "COMSPEC=", 8) == 0) {
      const char* value = *entry + 8;
      while (*value == ' ') ++value;
      if (*value == '\0') return std::nullopt;
      return std::string(value);
    }
  }
  std::optional<std::string> directory = executableDirectory();
  if (!directory) return std::nullopt;
  for (const std::string& candidate : {*directory + kBundledInterpreter,
                                       *directory + "../libexec/decolor/" + kBundledInterpreter}) {
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

// A missing file is 53 unless a directory on its way is missing too, which DOS reports as 76.
ErrorNumber startFailure(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      std::size_t slash = path.rfind('/');
      struct stat status {};
      bool directoryMissing = slash != std::string::npos && slash > 0 &&
                              stat(path.substr(0, slash).c_str(), &status) != 0;
      return directoryMissing ? ErrorNumber::PathNotFound : ErrorNumber::FileNotFound;
    }
    case ENOTDIR: return ErrorNumber::PathNotFound;
    case EACCES:
    case EPERM: return ErrorNumber::AccessRefused;
    case EMFILE:
    case ENFILE: return ErrorNumber::TooManyFiles;
    case ENOMEM:
    case E2BIG: return ErrorNumber::OutOfMemoryForProgram;
    default: return ErrorNumber::OtherFailure;
  }
}

// Starts the interpreter with SIGINT at its default action and no blocked signals, so that
// Ctrl+C reaches it in the usual way; gives the errno of a failed start, or 0.
int spawnAndWait(const std::string& path, const std::string& commandLine) {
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
  // The interpreter's exit status says nothing about the listing; only its end matters.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

}  // namespace

void runCommandLine(const Text& commandLine, TerminalHandover* terminal, Location at) {
  std::optional<std::string> path = interpreterPath();
  if (!path) throw RunError(ErrorNumber::IllegalFunctionCall, at);

  if (terminal != nullptr) terminal->releaseTerminal();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &ignore, &previous);
  int error = spawnAndWait(*path, hostNameBytes(commandLine));
  sigaction(SIGINT, &previous, nullptr);
  if (terminal != nullptr) terminal->reclaimTerminal();

  if (error != 0) throw RunError(startFailure(error, *path), at);
}

}  // namespace decolor

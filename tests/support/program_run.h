#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace decolor::testing {

/// How to start a program under test.
struct ProgramOptions {
  /// Environment entries to set ("NAME=value") or, without "=", to remove.
  std::vector<std::string> environment;
  /// A file-size limit (RLIMIT_FSIZE) for the program, to make a disk fill up; its standard
  /// output and error still reach the result whole.
  std::optional<rlim_t> fileSizeLimit;
  /// An open-files limit (RLIMIT_NOFILE) for the program.
  std::optional<rlim_t> openFilesLimit;
  /// An address-space limit (RLIMIT_AS) for the program, to make memory run out.
  std::optional<rlim_t> addressSpaceLimit;
  /// Starts the program as on a kernel without openat2 (the call fails with ENOSYS), so the
  /// path it takes there runs on this machine too.
  bool withoutOpenat2 = false;
};

/// What a finished program left: exit status (or the signal that ended it) and its output.
struct ProgramResult {
  int exitStatus = -1;  ///< the exit status, or -1 when a signal ended it
  int signal = 0;       ///< the signal that ended it, or 0
  std::string standardOutput;
  std::string standardError;
};

/// A program started and not yet waited for, so that others can run beside it.
struct StartedProgram {
  pid_t pid = -1;
  pid_t copier = -1;  ///< under a file-size limit, the process that writes its output's files
  std::string outputDirectory;  ///< where its standard output and error are kept
};

/// Starts `program` with `arguments` in the current directory, in a new session so it has no
/// controlling terminal (as under cron).
StartedProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const ProgramOptions& options = {});

/// Waits for a started program to end.
ProgramResult waitForProgram(const StartedProgram& started);

/// Starts `program` as startProgram does and waits for it.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramOptions& options = {});

}  // namespace decolor::testing

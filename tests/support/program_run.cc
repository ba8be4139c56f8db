/*
 * Runs a program under test in a child process and collects how it ended and what it wrote.
 * startProgram makes a fresh output directory and forks; the child redirects its streams, applies
 * the options and executes the program. waitForProgram reaps it, reads both output files and then
 * removes the directory, so it can be called only once for each StartedProgram.
 */
#include "program_run.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace decolor::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void setLimit(int resource, rlim_t value) {
  // The hard limit is lowered along with the soft one, so an unprivileged program cannot raise it
  // again.
  const rlimit limit{value, value};
  if (setrlimit(resource, &limit) != 0) _exit(126);
}

// A seccomp filter that answers openat2 with ENOSYS and lets every other call through; it stays
// with the program across exec.
void denyOpenat2() {
  // The call number is loaded and compared: on openat2 the next rule returns ENOSYS, otherwise the
  // jump skips one rule to the one that allows the call.
  sock_filter rules[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{sizeof rules / sizeof rules[0], rules};
  // This has to come first, since the kernel refuses a filter from an unprivileged process without
  // it.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    _exit(126);
  }
}

[[noreturn]] void startChild(const std::string& program, const std::vector<std::string>& arguments,
                             const ProgramOptions& options, const std::string& out,
                             const std::string& err) {
  // The child also becomes leader of a new process group, whose number is its own pid.
  setsid();
  const int in = open("/dev/null", O_RDONLY);
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || outFd < 0 || errFd < 0) _exit(126);
  dup2(in, 0);
  dup2(outFd, 1);
  dup2(errFd, 2);
  close(in);
  close(outFd);
  close(errFd);
  for (const std::string& entry : options.environment) {
    // Only the first "=" splits, so "A=b=c" sets A to "b=c".
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }
  // Limits come after the redirection, so a low open-files limit cannot stop the output files from
  // being opened; they last across execv.
  if (options.fileSizeLimit) setLimit(RLIMIT_FSIZE, *options.fileSizeLimit);
  if (options.openFilesLimit) setLimit(RLIMIT_NOFILE, *options.openFilesLimit);
  if (options.addressSpaceLimit) setLimit(RLIMIT_AS, *options.addressSpaceLimit);
  if (options.withoutOpenat2) denyOpenat2();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails. _exit leaves out the exit handlers and buffered output copied
  // from the test process.
  _exit(127);
}

}  // namespace

StartedProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const ProgramOptions& options) {
  // The output files live outside the current directory, which the program may list.
  std::string base = (std::filesystem::temp_directory_path() / "decolor-out-XXXXXX").string();
  // mkdtemp writes the name it chose into base itself.
  if (mkdtemp(base.data()) == nullptr) std::abort();
  const pid_t child = fork();
  if (child == 0) startChild(program, arguments, options, base + "/stdout", base + "/stderr");
  return {child, base};
}

ProgramResult waitForProgram(const StartedProgram& started) {
  int status = 0;
  while (waitpid(started.pid, &status, 0) < 0) {
  }
  ProgramResult result;
  // A status of 126 or 127 may come from startChild, when the set-up or execv failed.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.standardOutput = slurp(started.outputDirectory + "/stdout");
  result.standardError = slurp(started.outputDirectory + "/stderr");
  std::filesystem::remove_all(started.outputDirectory);
  return result;
}

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const ProgramOptions& options) {
  return waitForProgram(startProgram(program, arguments, options));
}

}  // namespace decolor::testing

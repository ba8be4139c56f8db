#include "program_run.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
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

// Where a program's standard output and error go: the two files, or the write ends of two pipes
// that a copier empties into them.
struct OutputHandles {
  int out = -1;
  int err = -1;
};

OutputHandles openOutputFiles(const std::string& directory) {
  return {open((directory + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
          open((directory + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
}

// A process of the test's that copies the two pipes' read ends into the output files of
// `directory` until every writer has closed them. A file-size limit binds the program alone:
// what it writes to standard error names the scratch path, whose length is the caller's, so the
// limit must not cut it.
pid_t startCopier(const OutputHandles& reads, const std::string& directory) {
  const pid_t copier = fork();
  if (copier != 0) return copier;
  // Only the two read ends stay open: a copier holding another descriptor of the test's would
  // keep it from ending.
  if (dup2(reads.out, 0) < 0 || dup2(reads.err, 1) < 0 || close_range(2, ~0U, 0) != 0) _exit(126);
  const OutputHandles files = openOutputFiles(directory);
  if (files.out < 0 || files.err < 0) _exit(126);
  pollfd pipes[] = {{0, POLLIN, 0}, {1, POLLIN, 0}};
  const int filesOf[] = {files.out, files.err};
  char buffer[4096];
  for (int openPipes = 2; openPipes > 0;) {
    if (poll(pipes, 2, -1) < 0) {
      if (errno == EINTR) continue;
      _exit(126);
    }
    for (int which = 0; which < 2; ++which) {
      if (pipes[which].fd < 0 || pipes[which].revents == 0) continue;
      const ssize_t got = read(pipes[which].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        pipes[which].fd = -1;
        --openPipes;
      } else if (write(filesOf[which], buffer, static_cast<std::size_t>(got)) != got) {
        _exit(126);
      }
    }
  }
  _exit(0);
}

[[noreturn]] void startChild(const std::string& program, const std::vector<std::string>& arguments,
                             const ProgramOptions& options, const OutputHandles& output) {
  setsid();
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || output.out < 0 || output.err < 0) _exit(126);
  dup2(in, 0);
  dup2(output.out, 1);
  dup2(output.err, 2);
  close(in);
  close(output.out);
  close(output.err);
  for (const std::string& entry : options.environment) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      unsetenv(entry.c_str());
    } else {
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }
  if (options.fileSizeLimit) setLimit(RLIMIT_FSIZE, *options.fileSizeLimit);
  if (options.openFilesLimit) setLimit(RLIMIT_NOFILE, *options.openFilesLimit);
  if (options.addressSpaceLimit) setLimit(RLIMIT_AS, *options.addressSpaceLimit);
  if (options.withoutOpenat2) denyOpenat2();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

}  // namespace

StartedProgram startProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const ProgramOptions& options) {
  // The output files live outside the current directory, which the program may list.
  std::string base = (std::filesystem::temp_directory_path() / "decolor-out-XXXXXX").string();
  if (mkdtemp(base.data()) == nullptr) std::abort();
  StartedProgram started{-1, -1, base};
  OutputHandles output;
  if (options.fileSizeLimit) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
    started.copier = startCopier({out[0], err[0]}, base);
    close(out[0]);
    close(err[0]);
    output = {out[1], err[1]};
  } else {
    output = openOutputFiles(base);
  }
  started.pid = fork();
  if (started.pid == 0) startChild(program, arguments, options, output);
  close(output.out);
  close(output.err);
  return started;
}

ProgramResult waitForProgram(const StartedProgram& started) {
  int status = 0;
  while (waitpid(started.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (started.copier > 0) {
    while (waitpid(started.copier, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  ProgramResult result;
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

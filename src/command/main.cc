// decolor-cmd: the command interpreter that decolor starts when COMSPEC names none. It runs
// "/C" and one command line and knows one command, DIR, with an optional "> FILE". Its exit
// status is how a failure while it runs reaches decolor.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/upper_case.h"
#include "dir_listing.h"
#include "numbered_failure.h"

namespace decolor::command {
namespace {

// The command line split into words, with ">" a word of its own wherever it stands.
std::vector<std::string> words(const std::string& commandLine) {
  std::vector<std::string> result;
  std::string word;
  auto endWord = [&] {
    if (!word.empty()) result.push_back(word);
    word.clear();
  };
  for (char c : commandLine) {
    if (c == ' ' || c == '\t') {
      endWord();
    } else if (c == '>') {
      endWord();
      result.push_back(">");
    } else {
      word += c;
    }
  }
  endWord();
  return result;
}

bool isDir(const std::string& word) { return upperCaseAscii(word) == "DIR"; }

void writeAll(int fd, const std::string& bytes, const std::string& name) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw hostFailure(HostCall::Write, name, {});
    done += static_cast<std::size_t>(written);
  }
}

// The file after ">", created or emptied. Never reached through a symbolic link, which would put
// the listing wherever the link points, and only a regular file: a FIFO would hold the run until
// something read it. (O_NONBLOCK only keeps a FIFO from blocking the open; a regular file
// ignores it.)
int openListingFile(const std::string& name) {
  const int fd =
      open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) throw hostFailure(HostCall::Open, name, name);
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    throw NumberedFailure(ErrorNumber::AccessRefused, name + ": not a regular file");
  }
  return fd;
}

// The current directory's name for the header; however long it is.
std::string currentDirectory() {
  const std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
  if (!path) throw hostFailure(HostCall::Open, "current directory", {});
  return path.get();
}

// DIR of the current directory to standard output or, after "> FILE", into FILE, which is
// created or emptied first, so it lists itself with size 0.
void runDir(const std::vector<std::string>& args) {
  int out = STDOUT_FILENO;
  std::string outName = "standard output";
  if (args.size() == 2 && args[0] == ">") {
    out = openListingFile(args[1]);
    outName = args[1];
  } else if (!args.empty()) {
    throw std::runtime_error("DIR takes only \"> FILE\"");
  }
  std::string listing;
  for (const std::string& line : dirListing(currentDirectory())) listing += line + "\r\n";
  writeAll(out, listing, outName);
  if (out != STDOUT_FILENO && close(out) != 0) throw hostFailure(HostCall::Write, outName, {});
}

int run(int argc, char** argv) {
  if (argc < 2 || (std::strcmp(argv[1], "/C") != 0 && std::strcmp(argv[1], "/c") != 0)) {
    throw std::runtime_error("usage: decolor-cmd /C COMMAND");
  }
  std::string commandLine;
  for (int i = 2; i < argc; ++i) commandLine += std::string(i > 2 ? " " : "") + argv[i];
  std::vector<std::string> command = words(commandLine);
  if (command.empty() || !isDir(command[0])) {
    throw std::runtime_error("Bad command or file name");
  }
  runDir({command.begin() + 1, command.end()});
  return 0;
}

}  // namespace
}  // namespace decolor::command

// Exits with 0 after a whole listing, with the error number of a failure the system reported,
// and with 1 for a command it does not know (which decolor never gives).
int main(int argc, char** argv) {
  // A file-size limit must end a write with EFBIG (61), not kill the interpreter.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return decolor::command::run(argc, argv);
  } catch (const decolor::command::NumberedFailure& failure) {
    std::fprintf(stderr, "decolor-cmd: %s\n", failure.what());
    return static_cast<int>(failure.number);
  } catch (const std::bad_alloc&) {
    std::fputs("decolor-cmd: out of memory\n", stderr);
    return static_cast<int>(decolor::ErrorNumber::OutOfStringSpace);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "decolor-cmd: %s\n", error.what());
    return 1;
  }
}

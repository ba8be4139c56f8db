// decolor-cmd: the command interpreter that decolor starts when COMSPEC names none. It runs
// "/C" and one command line and knows one command, DIR, with an optional "> FILE". Its exit
// status is how a failure while it runs reaches decolor.

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error_number.h"
#include "base/run_error.h"
#include "command/dir_listing.h"
#include "command/directory.h"
#include "command/failure.h"
#include "names/upper_case.h"
#include "platform/diagnostic.h"
#include "platform/host_file.h"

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

// DIR of the current directory to standard output or, after "> FILE", into FILE, which is
// created or emptied first, so it lists itself with size 0. FILE is opened as decolor opens its
// own files: by DOS rules, inside the working directory, never through a link, only a regular
// file. Each file left out of the listing is named on standard error, after the listing.
void runDir(Volume& volume, const std::vector<std::string>& args) {
  if (!args.empty() && !(args.size() == 2 && args[0] == ">")) {
    throw std::runtime_error("DIR takes only \"> FILE\"");
  }
  const std::string directory = currentDirectoryName();
  // A failure of FILE names it and its directory, which its number alone does not.
  const auto onFile = [&](auto&& step) {
    try {
      step();
    } catch (RunError& error) {
      error.fileName = args[1] + " in " + directory;
      throw;
    }
  };
  std::optional<HostFile> out;
  const auto openOutput = [&]() -> std::optional<std::string> {
    if (args.empty()) return std::nullopt;
    onFile([&] { out = HostFile::openForWriting(volume, args[1]); });
    return args[1];
  };
  const DirListing listing = dirListing(volume, directory, openOutput);
  if (out) {
    // The listing is the interpreter's output, read only once it is whole, not a file of lines
    // that must each reach the disk as they come: one write takes it all.
    onFile([&] { out->write(listing.text); });
    onFile([&] { out->close(); });
  } else if (std::fwrite(listing.text.data(), 1, listing.text.size(), stdout) !=
             listing.text.size()) {
    throw failure(ErrorNumber::OtherFailure, {}, "standard output cannot be written");
  }
  if (std::fflush(stdout) != 0) {
    throw failure(ErrorNumber::OtherFailure, {}, "standard output cannot be written");
  }
  for (const std::string& note : listing.leftOut) writeDiagnosticLine("decolor-cmd: " + note);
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
  // What the file services keep while the listing is made.
  Volume volume;
  runDir(volume, {command.begin() + 1, command.end()});
  return 0;
}

}  // namespace
}  // namespace decolor::command

// Exits with 0 after a whole listing, with the error number of a failure the system reported,
// and with 1 for a command it does not know (which decolor never gives).
int main(int argc, char** argv) {
  // A file-size limit must end a write with 61, not kill the interpreter; a disk fault must not
  // ask the user.
  decolor::startFileServices();
  try {
    return decolor::command::run(argc, argv);
  } catch (const decolor::RunError& error) {
    std::fprintf(stderr, "%s\n", decolor::command::failureLine(error).c_str());
    return static_cast<int>(error.errorNumber);
  } catch (const std::bad_alloc&) {
    std::fputs("decolor-cmd: out of memory\n", stderr);
    return static_cast<int>(decolor::ErrorNumber::OutOfStringSpace);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "decolor-cmd: %s\n", error.what());
    return 1;
  }
}

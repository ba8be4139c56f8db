// decolor-cmd: the command interpreter that decolor starts when COMSPEC names none. It runs
// "/C" and one command line and knows one command, DIR, with an optional "> FILE".

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "dir_listing.h"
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

bool isDir(std::string word) {
  for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return word == "DIR";
}

// DIR of the current directory to standard output or, after "> FILE", into FILE, which is
// created or emptied first, so it lists itself with size 0. FILE is opened as decolor opens its
// copies: by DOS rules, never through a link, only a regular file.
void runDir(const std::vector<std::string>& args) {
  std::optional<HostFile> out;
  if (args.size() == 2 && args[0] == ">") {
    out = HostFile::openForWriting(args[1], Location::Unknown);
  } else if (!args.empty()) {
    throw std::runtime_error("DIR takes only \"> FILE\"");
  }
  const std::u8string directory = std::filesystem::current_path().u8string();
  for (const std::string& line : dirListing(std::string(directory.begin(), directory.end()))) {
    if (out) {
      out->writeLine(line, Location::Unknown);
    } else {
      std::fputs((line + "\r\n").c_str(), stdout);
    }
  }
  if (out) out->close(Location::Unknown);
  if (std::fflush(stdout) != 0) throw std::runtime_error("writing the listing failed");
}

int run(int argc, char** argv) {
  startFileServices();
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

int main(int argc, char** argv) {
  try {
    return decolor::command::run(argc, argv);
  } catch (const decolor::RunError& error) {
    std::fprintf(stderr, "decolor-cmd: error %d\n", static_cast<int>(error.errorNumber));
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "decolor-cmd: %s\n", error.what());
    return 1;
  }
}

#include "run/run_driver.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/count.h"
#include "base/run_error.h"
#include "base/trim_blanks.h"
#include "convert/convert_file.h"
#include "convert/text_file.h"
#include "dirmode/directory_list.h"
#include "names/name_form.h"
#include "names/upper_case.h"
#include "platform/directory_lock.h"
#include "platform/host_file.h"
#include "platform/standard_output.h"
#include "platform/volume.h"
#include "run/build_version.h"
#include "screen/help_screen.h"
#include "screen/status_screen.h"

namespace decolor {
namespace {

// The list a run walks: a user's list file, read from anywhere, or the one a directory run wrote,
// read back only as that very file.
struct RunList {
  Text name;
  std::optional<FileIdentity> written;
};

void openList(Volume& volume, TextFile& file, const RunList& list, Location at) {
  if (list.written) {
    file.openWrittenForReading(volume, list.name, *list.written, at);
  } else {
    file.openForReading(volume, list.name, at);
  }
}

// The list is read once to count it, so that the total is on screen before the first file.
Count countListLines(Volume& volume, const RunList& runList) {
  TextFile list;
  openList(volume, list, runList, Location::CountOpenList);
  Count lines;
  Text spare;
  while (!list.atEnd(Location::CountListAtEnd)) {
    list.readLine(spare, Location::CountReadList);
    ++lines;
  }
  list.close(Location::CountCloseList);
  return lines;
}

// The name as the screen shows it: the conversion to CP437 is the screen's alone, a step of its
// own before the name is shown.
void showName(Console& console, const Text& name) {
  showFileName(console, runStep(Location::ScreenName, nullptr, [&] { return screenName(name); }));
}

void convertWithLineNumbers(Volume& volume, const Text& name, Console& console,
                            bool listed = false) {
  convertFile(
      volume, name, [&console](Count line) { showLineNumber(console, line); }, listed);
}

// What a failure of a list's file says beyond its number, for the ways a list written by a
// Linux or Windows editor goes wrong: LF line ends make the whole list one name, the empty line
// an editor leaves at the end is a name of its own, and a UTF-8 byte order mark, which the
// screen and the message do not show, starts the first name.
std::optional<Text> listLineDetail(const Text& name, const Text& listName, Count line) {
  if (name.empty()) return "line " + std::to_string(line.value()) + " of " + listName + " is empty";
  if (name.find('\n') != Text::npos) {
    return Text("the list's lines end in LF only, and decolor reads CR LF lines");
  }
  if (line.value() == 1 && name.starts_with("\xEF\xBB\xBF")) {
    return Text("the list begins with a UTF-8 byte order mark, read as part of the first name");
  }
  return std::nullopt;
}

void convertListedFile(Volume& volume, const Text& name, const RunList& list, Count line,
                       Console& console) {
  try {
    // A directory run's own list names files as its listing judged them.
    convertWithLineNumbers(volume, name, console, list.written.has_value());
  } catch (RunError& error) {
    if (!error.detail) error.detail = listLineDetail(name, list.name, line);
    throw;
  }
}

void convertList(Volume& volume, const RunList& runList, Console& console) {
  const Count total = countListLines(volume, runList);
  showStatusFrame(console, total);
  TextFile list;
  openList(volume, list, runList, Location::WalkOpenList);
  Count fileNumber(1);
  // Kept from name to name, so that reading one takes no memory of its own.
  Text name;
  Text spare;
  while (!list.atEnd(Location::WalkListAtEnd)) {
    // The new number is shown while the previous name is still on screen.
    showFileNumber(console, fileNumber);
    runStep(Location::WalkReadList, &runList.name,
            [&] { name = list.readLine(spare, Location::WalkReadList); });
    trimBlanks(name);
    showName(console, name);
    convertListedFile(volume, name, runList, fileNumber, console);
    ++fileNumber;
  }
  list.close(Location::EndCloseList);
}

void convertSingleFile(Volume& volume, const Text& name, Console& console) {
  showStatusFrame(console, Count(1));
  showFileNumber(console, Count(1));
  showName(console, name);
  convertWithLineNumbers(volume, name, console);
}

// A help run with no terminal to show the screen on writes its rows as text instead, so that a
// script, cron or a terminal without a screen (TERM=dumb) gets the same help.
void writeHelpText(const Console& console) {
  runStep(Location::HelpText, nullptr, [&] {
    std::vector<Text> rows;
    for (int row = 1; row < Console::kRows; ++row) {
      Text text;
      for (int column = 1; column <= Console::kColumns; ++column) {
        text.push_back(static_cast<char>(console.cell(row, column).character));
      }
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(std::move(text));
    }
    writeOutputLines(rows);
  });
}

void writeVersion() {
  runStep(Location::WriteVersion, nullptr, [] {
    writeOutputLines({Text("decolor ") + kBuildVersion + " (" DECOLOR_HOST_NAME ")"});
  });
}

}  // namespace

Text normaliseArgument(Text commandTail) {
  // Only blanks are skipped here; trimming then also takes NULs from both ends.
  commandTail.erase(0, commandTail.find_first_not_of(' '));
  trimBlanks(commandTail);
  return upperCaseName(commandTail);
}

RunMode runModeOf(const Text& argument) {
  if (argument.empty()) return RunMode::Help;
  if (argument.starts_with("/D")) return RunMode::Directory;
  if (argument.front() == '@') return RunMode::ListFile;
  return RunMode::SingleFile;
}

std::optional<RunMode> switchRunOf(const Text& argument) {
  // Matched in any letter case here, so that the switches do not hang on how names are cased.
  const auto is = [&argument](std::string_view name) {
    return std::ranges::equal(argument, name, {}, upperCaseAsciiByte);
  };
  if (is("--HELP") || is("-H") || is("-?") || is("/?")) return RunMode::Help;
  if (is("--VERSION")) return RunMode::Version;
  return std::nullopt;
}

RunChoice chooseRun(Volume& volume, Text commandTail) {
  Text argument =
      runStep(Location::NormaliseArgument, nullptr, [&] { return normaliseArgument(commandTail); });
  const std::optional<RunMode> asked = switchRunOf(argument);
  // Looked for as typed too: a file of exactly that name is found where its directory cannot be
  // read to match the name's letters.
  if (asked && !runStep(Location::LookForSwitchFile, &argument, [&] {
        commandTail.erase(0, commandTail.find_first_not_of(' '));
        trimBlanks(commandTail);
        return fileExists(volume, commandTail);
      })) {
    return {std::move(argument), *asked, true};
  }
  const RunMode mode = runModeOf(argument);
  return {std::move(argument), mode, false};
}

bool leavesTerminalAlone(const RunChoice& run) {
  return run.bySwitch && !standardOutputIsTerminal();
}

void runDriver(Volume& volume, RunChoice run, Console& console, TerminalHandover* terminal) {
  Text& argument = run.argument;
  switch (run.mode) {
    case RunMode::Help:
      showHelp(console);
      if (terminal == nullptr) writeHelpText(console);
      return;
    case RunMode::Version: writeVersion(); return;
    case RunMode::SingleFile: convertSingleFile(volume, argument, console); return;
    case RunMode::ListFile:
      // The name is taken as it follows the "@", without further trimming; in place, so that
      // no memory is needed between the steps.
      argument.erase(0, 1);
      convertList(volume, {std::move(argument), std::nullopt}, console);
      return;
    case RunMode::Directory: {
      // One directory run at a time here, from before the listing until its list is gone.
      std::optional<DirectoryLock> lock;
      runStep(Location::LockDirectory, nullptr, [&] { lock.emplace(); });
      const DirectoryList list = buildDirectoryList(volume, terminal);
      convertList(volume, {list.name, list.written}, console);
      // Only a list this run built is removed: a user's own ZZZZ.DAT named with "@" is kept.
      runStep(Location::EndDeleteList, &list.name, [&] { deleteFile(volume, list.name); });
      return;
    }
  }
}

}  // namespace decolor

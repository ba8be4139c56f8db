#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "base/run_error.h"
#include "platform/command_tail.h"
#include "platform/host_file.h"
#include "platform/volume.h"
#include "run/run_driver.h"
#include "run/run_end.h"
#include "terminal/break_key.h"
#include "terminal/terminal.h"

namespace decolor {
namespace {

// What a run holds at once: two read buffers, the screen and its shadow, the texts.
constexpr std::size_t kStartMemory = 1 << 20;

bool startMemoryAvailable() {
  try {
    ::operator delete(::operator new(kStartMemory));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Every end of the run, setting up included, goes through endProgram: whatever fails, the
// terminal is given back. The terminal is taken once the run is chosen, as help asked for into a
// pipe leaves it alone; a failure in choosing is reported on it all the same.
[[noreturn]] void run(int argc, char** argv) {
  std::unique_ptr<Terminal> terminal;
  bool terminalChosen = false;
  Console console;
  // What this run keeps, and no other: its files' state and the interpreter's held messages.
  Volume volume;
  const auto takeTerminal = [&] {
    if (std::exchange(terminalChosen, true)) return;
    terminal = Terminal::open();
    if (terminal) terminal->attach(console);
  };
  // A terminal that cannot be taken for the report leaves it to standard error.
  const auto takeTerminalToReport = [&] {
    try {
      takeTerminal();
    } catch (...) {
      terminal.reset();
    }
  };
  try {
    startFileServices();
    RunChoice choice = chooseRun(
        volume, runStep(Location::CommandTail, nullptr, [&] { return commandTail(argc, argv); }));
    if (leavesTerminalAlone(choice)) {
      terminalChosen = true;
    } else {
      takeTerminal();
    }
    installBreakHandlers(console);
    runDriver(volume, std::move(choice), console, terminal.get());
  } catch (const RunError& error) {
    takeTerminalToReport();
    stopOnError(error, console, terminal.get(), volume.diagnostics());
  } catch (const std::bad_alloc&) {
    takeTerminalToReport();
    stopOnError(RunError(ErrorNumber::OutOfStringSpace, Location::Unknown), console, terminal.get(),
                volume.diagnostics());
  } catch (const UserBreak&) {
    endProgram(terminal.get(), RunEnd::userBreak(), volume.diagnostics());
  } catch (...) {
    takeTerminalToReport();
    stopOnError(RunError(ErrorNumber::OtherFailure, Location::Unknown), console, terminal.get(),
                volume.diagnostics());
  }
  endProgram(terminal.get(), RunEnd::normal(), volume.diagnostics());
}

}  // namespace
}  // namespace decolor

int main(int argc, char** argv) {
  if (!decolor::startMemoryAvailable()) {
    std::fputs("Program too big to fit in memory", stdout);
    return 1;
  }
  decolor::run(argc, argv);
}

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "platform/break_key.h"
#include "platform/command_tail.h"
#include "platform/host_file.h"
#include "platform/terminal.h"
#include "run/run_driver.h"
#include "run/run_end.h"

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
// terminal is given back.
[[noreturn]] void run(int argc, char** argv) {
  std::unique_ptr<Terminal> terminal;
  std::optional<Console> console;
  const auto stop = [&](const RunError& error) {
    stopOnError(error, console ? &*console : nullptr, terminal.get());
  };
  try {
    startFileServices();
    terminal = Terminal::open();
    if (terminal) {
      console.emplace(terminal->startRow(), terminal->startColumn());
      terminal->attach(*console);
    } else {
      console.emplace();
    }
    installBreakHandlers(*console);
    runDriver(commandTail(argc, argv, Location::CommandTail), *console, terminal.get());
  } catch (const RunError& error) {
    stop(error);
  } catch (const std::bad_alloc&) {
    stop(RunError(ErrorNumber::OutOfStringSpace, Location::Unknown));
  } catch (const UserBreak&) {
    endProgram(terminal.get(), RunEnd::userBreak());
  } catch (...) {
    stop(RunError(ErrorNumber::OtherFailure, Location::Unknown));
  }
  endProgram(terminal.get(), RunEnd::normal());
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

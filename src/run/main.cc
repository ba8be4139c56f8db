#include <cstdio>
#include <memory>
#include <new>

#include "platform/break_key.h"
#include "platform/command_tail.h"
#include "platform/host_file.h"
#include "platform/terminal.h"
#include "run/end_program.h"
#include "run/error_stop.h"
#include "run/run_driver.h"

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

// Without a terminal the command interpreter needs nothing handed over.
class NoTerminal final : public TerminalHandover {
 public:
  void releaseTerminal() override {}
  void reclaimTerminal() override {}
};

[[noreturn]] void run(int argc, char** argv) {
  startFileServices();
  const std::unique_ptr<Terminal> terminal = Terminal::open();
  Console console;
  if (terminal) terminal->attach(console);
  installBreakHandlers(console);
  NoTerminal noTerminal;
  TerminalHandover& handover = terminal ? static_cast<TerminalHandover&>(*terminal) : noTerminal;
  try {
    runDriver(commandTail(argc, argv), console, handover);
  } catch (const RunError& error) {
    stopOnError(error, console, terminal.get());
  } catch (const std::bad_alloc&) {
    stopOnError(RunError(ErrorNumber::OutOfStringSpace, Location::Unknown), console,
                terminal.get());
  } catch (const UserBreak&) {
    endProgram(terminal.get(), RunEnd::UserBreak);
  }
  endProgram(terminal.get(), RunEnd::Normal);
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

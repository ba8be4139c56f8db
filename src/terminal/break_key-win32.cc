#include <windows.h>

#include "terminal/break_key.h"

namespace decolor {
namespace {

Console* breakConsole = nullptr;

// Called on a thread of its own: it only notes the break, which the run acts on at its next write.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  breakConsole->requestBreak();
  return TRUE;
}

}  // namespace

void installBreakHandlers(Console& console) {
  breakConsole = &console;
  // A program started with Ctrl+C ignored still does not get it: Windows keeps that setting.
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void endByBreakSignal() {
  // The exit status of a program that Ctrl+C ended, as cmd.exe and scripts know it.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace decolor

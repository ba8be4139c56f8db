#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_number.h"
#include "base/run_error.h"
#include "platform/command_line.h"
#include "platform/dos_name.h"
#include "platform/host_error.h"
#include "platform/wide_text-win32.h"

namespace decolor {
namespace {

constexpr std::wstring_view kBundledInterpreter = L"decolor-cmd.exe";

// The bundled interpreter lies beside decolor.exe, in the build tree as in the zip.
std::wstring bundledInterpreter() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length < path.size() ? length : 0);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + std::wstring(kBundledInterpreter);
}

// The system's cmd.exe writes its DIR in a layout that the list builder cannot read by columns.
bool isSystemInterpreter(std::wstring_view path) {
  const std::wstring_view file = path.substr(path.find_last_of(L"\\/") + 1);
  return CompareStringOrdinal(file.data(), static_cast<int>(file.size()), L"cmd.exe", -1, TRUE) ==
         CSTR_EQUAL;
}

// COMSPEC as Windows spells it (its names of variables ignore case), blanks after the "="
// skipped; a missing one or the system's cmd.exe gives the bundled interpreter, an empty one none.
std::optional<std::wstring> interpreterPath() {
  SetLastError(ERROR_SUCCESS);
  std::wstring value(GetEnvironmentVariableW(L"COMSPEC", nullptr, 0), L'\0');
  if (value.empty() && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return bundledInterpreter();
  value.resize(GetEnvironmentVariableW(L"COMSPEC", value.data(), static_cast<DWORD>(value.size())));
  value.erase(0, std::min(value.find_first_not_of(L' '), value.size()));
  if (value.empty()) return std::nullopt;
  if (isSystemInterpreter(value)) return bundledInterpreter();
  return value;
}

// While the interpreter runs, Ctrl+C and Ctrl+Break are its own: this program lets them pass.
BOOL WINAPI letBreakPass(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// Starts the interpreter with the program's environment, console and standard handles, waits for
// it and gives its exit code in `exitCode`; gives the error code of a failed start, or 0.
DWORD startAndWait(const std::wstring& path, const std::wstring& arguments, DWORD& exitCode) {
  std::wstring commandLine = L"\"" + path + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return GetLastError();
  }
  CloseHandle(process.hThread);
  const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  return ended ? ERROR_SUCCESS : GetLastError();
}

// How a failure met while the interpreter ran reaches the run, once it has ended: its exit code
// is the error number (the bundled interpreter exits with decolor's numbers), a Ctrl+C that
// ended it is the user's break, and any other end is a failure of its own.
void checkInterpreterEnd(DWORD exitCode, Location at) {
  if (exitCode == STATUS_CONTROL_C_EXIT) throw UserBreak{};
  if (exitCode == 0) return;
  const std::optional<ErrorNumber> number =
      exitCode <= 255 ? errorNumberOf(static_cast<int>(exitCode)) : std::nullopt;
  throw RunError(number.value_or(ErrorNumber::OtherFailure), at);
}

}  // namespace

void runCommandLine(const Text& commandLine, TerminalHandover* terminal, Location at) {
  const std::optional<std::wstring> path = interpreterPath();
  if (!path) throw RunError(ErrorNumber::IllegalFunctionCall, at);

  if (terminal != nullptr) terminal->handOver();
  SetConsoleCtrlHandler(letBreakPass, TRUE);
  DWORD exitCode = 0;
  const DWORD error =
      startAndWait(*path, L"/C " + wideFromUtf8(hostNameBytes(commandLine)), exitCode);
  SetConsoleCtrlHandler(letBreakPass, FALSE);
  if (terminal != nullptr) terminal->takeBack();

  if (error != ERROR_SUCCESS) {
    raiseHostError(static_cast<int>(error), HostCall::Start, utf8FromWide(*path), at);
  }
  checkInterpreterEnd(exitCode, at);
}

}  // namespace decolor

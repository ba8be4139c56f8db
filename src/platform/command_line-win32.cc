#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_number.h"
#include "base/run_error.h"
#include "names/dos_name.h"
#include "names/wide_text-win32.h"
#include "platform/command_line.h"
#include "platform/diagnostic.h"
#include "platform/host_error.h"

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

// The interpreter to start, and whether it is the bundled one, whose absence the message names.
struct Interpreter {
  std::wstring path;
  bool bundled = false;
};

// COMSPEC as Windows spells it (its names of variables ignore case), blanks after the "="
// skipped; a missing one or the system's cmd.exe gives the bundled interpreter, an empty one none.
Interpreter interpreterToStart() {
  SetLastError(ERROR_SUCCESS);
  std::wstring value(GetEnvironmentVariableW(L"COMSPEC", nullptr, 0), L'\0');
  if (value.empty() && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
    return {bundledInterpreter(), true};
  value.resize(GetEnvironmentVariableW(L"COMSPEC", value.data(), static_cast<DWORD>(value.size())));
  value.erase(0, std::min(value.find_first_not_of(L' '), value.size()));
  if (value.empty()) throw failureBecause(ErrorNumber::IllegalFunctionCall, "COMSPEC is empty");
  if (isSystemInterpreter(value)) return {bundledInterpreter(), true};
  return {value, false};
}

// A missing bundled interpreter is a file not found, as a COMSPEC naming a missing program is,
// and the message says where it was looked for.
void checkBundledInterpreter(const Interpreter& interpreter) {
  if (!interpreter.bundled) return;
  const DWORD attributes = GetFileAttributesW(interpreter.path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  RunError error(ErrorNumber::FileNotFound);
  error.fileName = utf8FromWide(kBundledInterpreter);
  error.detail = "looked for as " + utf8FromWide(interpreter.path);
  throw error;
}

// While the interpreter runs, Ctrl+C and Ctrl+Break are its own: this program lets them pass.
BOOL WINAPI letBreakPass(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// A job that ends every process in it when its last handle closes: when the interpreter has
// ended, and when this program ends however it ends (a closed console, a Task Manager kill), so
// that nothing the interpreter started outlives the listing step or the run. Without one (a host
// that refuses it) the interpreter still runs, as before jobs could nest.
HANDLE makeEndingJob() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

// The interpreter's standard error, when it must not reach the screen: a pipe read while waiting,
// with room for what an interpreter writes between two looks.
class ErrorPipe {
 public:
  explicit ErrorPipe(HeldDiagnostics* held) : held_(held) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    if (held_ != nullptr && CreatePipe(&read_, &write_, &inheritable, 64 * 1024)) {
      SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    }
  }
  ~ErrorPipe() {
    closeWriting();
    if (read_ != nullptr) CloseHandle(read_);
  }
  ErrorPipe(const ErrorPipe&) = delete;
  ErrorPipe& operator=(const ErrorPipe&) = delete;

  bool open() const { return read_ != nullptr; }
  HANDLE writeEnd() const { return write_; }
  void closeWriting() {
    if (write_ != nullptr) CloseHandle(write_);
    write_ = nullptr;
  }
  /// Keeps what is there to read, without waiting for more.
  void drain() {
    std::array<char, 4096> bytes;
    DWORD available = 0;
    while (read_ != nullptr && PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr) &&
           available > 0) {
      DWORD length = 0;
      const DWORD wanted = std::min<DWORD>(available, static_cast<DWORD>(bytes.size()));
      if (!ReadFile(read_, bytes.data(), wanted, &length, nullptr) || length == 0) return;
      held_->hold(std::string_view(bytes.data(), length));
    }
  }

 private:
  HeldDiagnostics* held_;
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

// Inheritable copies of this program's standard input and output, for a child whose standard
// error is another handle (it then takes all three from the start-up information).
class InheritedHandle {
 public:
  explicit InheritedHandle(DWORD which) {
    const HANDLE own = GetStdHandle(which);
    if (own == nullptr || own == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy_, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
      copy_ = own == INVALID_HANDLE_VALUE ? nullptr : own;
      owned_ = false;
    }
  }
  ~InheritedHandle() {
    if (owned_ && copy_ != nullptr) CloseHandle(copy_);
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;

  HANDLE get() const { return copy_; }

 private:
  HANDLE copy_ = nullptr;
  bool owned_ = true;
};

// Starts the interpreter with the program's environment, console and standard handles (standard
// error into `errors` when that is open), in its ending job from its first instruction on, waits
// for it and gives its exit code in `exitCode`; gives the error code of a failed start, or 0.
DWORD startAndWait(const std::wstring& path, const std::wstring& arguments, ErrorPipe& errors,
                   DWORD& exitCode) {
  std::wstring commandLine = L"\"" + path + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const InheritedHandle input(STD_INPUT_HANDLE);
  const InheritedHandle output(STD_OUTPUT_HANDLE);
  if (errors.open()) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    startup.hStdError = errors.writeEnd();
  }
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &process);
  errors.closeWriting();
  if (!started) return GetLastError();
  HANDLE job = makeEndingJob();
  if (job != nullptr && !AssignProcessToJobObject(job, process.hProcess)) {
    CloseHandle(job);
    job = nullptr;
  }
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  // A look at the pipe every 50 ms while messages are held; the pipe's room covers the rest.
  DWORD waited;
  do {
    waited = WaitForSingleObject(process.hProcess, errors.open() ? 50 : INFINITE);
    errors.drain();
  } while (waited == WAIT_TIMEOUT);
  const bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &exitCode);
  const DWORD error = ended ? ERROR_SUCCESS : GetLastError();
  CloseHandle(process.hProcess);
  if (job != nullptr) CloseHandle(job);
  return error;
}

// How a failure met while the interpreter ran reaches the run, once it has ended: its exit code
// is the error number (the bundled interpreter exits with decolor's numbers), a Ctrl+C that
// ended it is the user's break, and any other end is a failure of its own.
void checkInterpreterEnd(DWORD exitCode) {
  if (exitCode == STATUS_CONTROL_C_EXIT) throw UserBreak{};
  if (exitCode == 0) return;
  const std::optional<ErrorNumber> number =
      exitCode <= 255 ? errorNumberOf(static_cast<int>(exitCode)) : std::nullopt;
  throw RunError(number.value_or(ErrorNumber::OtherFailure));
}

}  // namespace

void runCommandLine(const Text& commandLine, TerminalHandover* terminal, HeldDiagnostics& held) {
  const Interpreter interpreter = interpreterToStart();
  checkBundledInterpreter(interpreter);

  if (terminal != nullptr) terminal->handOver();
  SetConsoleCtrlHandler(letBreakPass, TRUE);
  DWORD exitCode = 0;
  // With a screen drawn, what the interpreter says on standard error would be wiped by it.
  ErrorPipe errors(terminal != nullptr ? &held : nullptr);
  const DWORD error = startAndWait(
      interpreter.path, L"/C " + wideFromUtf8(hostNameBytes(commandLine)), errors, exitCode);
  SetConsoleCtrlHandler(letBreakPass, FALSE);
  if (terminal != nullptr) terminal->takeBack();

  if (error != ERROR_SUCCESS) {
    const std::string path = utf8FromWide(interpreter.path);
    RunError failure(hostErrorNumber(static_cast<int>(error), HostCall::Start, path));
    failure.fileName = path;
    throw failure;
  }
  checkInterpreterEnd(exitCode);
}

}  // namespace decolor

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/cp437.h"
#include "platform/host_error.h"
#include "platform/standard_output.h"

namespace decolor {

void writeOutputLines(const std::vector<Text>& lines) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;  // started without one
  std::wstring wide;
  for (const Text& line : lines) {
    // Every CP437 glyph lies in the Basic Multilingual Plane: one UTF-16 unit each.
    for (const char byte : line) {
      wide.push_back(static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(byte))));
    }
    wide += L"\r\n";
  }
  // A console shows its output code page; without a console the OEM code page is its default.
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetOEMCP();
  const int wideLength = static_cast<int>(wide.size());
  std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(
                        codePage, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr)),
                    '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), wideLength, bytes.data(),
                      static_cast<int>(bytes.size()), nullptr, nullptr);
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(output, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                   nullptr) ||
        written == 0) {
      raiseHostError(static_cast<int>(GetLastError()), HostCall::Write, {});
    }
    done += written;
  }
}

bool standardOutputIsTerminal() {
  // The NUL device is a character device too: only a console takes a console mode.
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace decolor

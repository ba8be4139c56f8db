#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/diagnostic.h"

namespace decolor {
namespace {

// What writeDiagnosticLine and a held message put on standard error when it is a terminal: a
// pseudo-terminal stands in for it while the line is written, then standard error is put back.
std::string writtenToTerminal(const Text& line, const std::string& heldBytes) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  const int saved = dup(STDERR_FILENO);
  fflush(stderr);
  dup2(terminal, STDERR_FILENO);
  writeDiagnosticLine(line);
  HeldDiagnostics held;
  held.hold(heldBytes);
  held.writeOut();
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(terminal);
  std::string shown;
  char buffer[256];
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t count; (count = read(master, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, count);
  close(master);
  return shown;
}

// A name of any bytes names the file as it is, but a terminal would act on a C1 control in it
// (9Bh begins a control sequence on an 8-bit terminal, U+009B on a UTF-8 one): there each is
// shown as "?", in the run's own lines and in the interpreter's held ones; UTF-8 letters and
// Latin-1 or CP437 letters stay.
TEST(DiagnosticLineTest, AC1ControlInANameIsShownAsAQuestionMarkOnATerminal) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"a lone 9Bh",
       "A\x9B"
       "2J.BBS",
       "A?2J.BBS"},
      {"every C1 byte alone", "\x80\x85\x9F", "???"},
      {"U+009B in UTF-8",
       "A\xC2\x9B"
       "2J.BBS",
       "A?2J.BBS"},
      {"UTF-8 letters whose bytes run 80h-9Fh", "\xC3\xA9\xD0\x9F\xE6\x96\x87",
       "\xC3\xA9\xD0\x9F\xE6\x96\x87"},
      {"a Latin-1 letter stays; a CP437 one of 80h-9Fh is a C1 byte", "caf\xE9 MEN\x82",
       "caf\xE9 MEN?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The terminal turns each line end into CR LF.
    EXPECT_EQ(writtenToTerminal(c.bytes, "decolor-cmd: " + c.bytes + "\n"),
              c.shown + "\r\ndecolor-cmd: " + c.shown + "\r\n");
  }
}

}  // namespace
}  // namespace decolor

#include <gtest/gtest.h>

#include "names/upper_case.h"
#include "run/run_driver.h"

namespace decolor {
namespace {

using namespace std::string_literals;

TEST(ArgumentTest, NormalisesTheCommandTail) {
  struct Case {
    Text tail;
    Text argument;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" \0 \0"s, ""},
      {"  notes.txt  ", "NOTES.TXT"},
      {"\tmenu.bbs", "\tMENU.BBS"},  // only blanks are skipped at the start
      {"my file.txt", "MY FILE.TXT"},
      {"@myfiles.lst", "@MYFILES.LST"},
      // The seven accented letters take their capitals in the name's own encoding.
      {"\x82.txt", "\x90.TXT"},  // é in CP437 becomes É
      {"\x84\x94\x81\x82\xA4\x86\x87", "\x8E\x99\x9A\x90\xA5\x8F\x80"},
      {"\xA0\xE1", "\xA0\xE1"},  // accented letters outside the table stay
      {"\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT"},  // été in UTF-8 becomes ÉTÉ
      {"caf\xE9.bbs", "CAF\xE9.BBS"},                      // Latin-1 é is no CP437 letter
      // In a UTF-8 name the table would turn the second byte of т (D1 82) into that of ѐ (D1 90).
      {"т.txt", "т.TXT"},
      {"@łódź.lst", "@łóDź.LST"},
  };
  for (const Case& c : cases) EXPECT_EQ(normaliseArgument(c.tail), c.argument) << c.tail;
}

TEST(ArgumentTest, ChoosesTheRunInOrder) {
  struct Case {
    Text argument;
    RunMode mode;
  };
  const Case cases[] = {
      {"", RunMode::Help},
      {"/D", RunMode::Directory},
      {"/DIR", RunMode::Directory},
      {"/D MORE WORDS", RunMode::Directory},
      {"/", RunMode::SingleFile},
      {"@", RunMode::ListFile},
      {"@LIST.TXT", RunMode::ListFile},
      {"FILE@.TXT", RunMode::SingleFile},
      {"MENU.BBS", RunMode::SingleFile},
  };
  for (const Case& c : cases) EXPECT_EQ(runModeOf(c.argument), c.mode) << c.argument;
}

TEST(ArgumentTest, OnlyAWholeArgumentIsASwitch) {
  struct Case {
    Text argument;
    std::optional<RunMode> run;
  };
  const Case cases[] = {
      {"--HELP", RunMode::Help},
      {"-H", RunMode::Help},
      {"-?", RunMode::Help},
      {"/?", RunMode::Help},
      {"--VERSION", RunMode::Version},
      {"--Help", RunMode::Help},
      {"-h", RunMode::Help},
      {"--version", RunMode::Version},
      // Anything more or less is a name, as the tail always was.
      {"--HELP ME", std::nullopt},
      {"-HELP", std::nullopt},
      {"--H", std::nullopt},
      {"-V", std::nullopt},
      {"--VERSIONS", std::nullopt},
      {"?", std::nullopt},
      {"/D", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(switchRunOf(c.argument), c.run) << c.argument;
  // The switches as typed reach it with the blanks around them gone.
  EXPECT_EQ(switchRunOf(normaliseArgument("  --Help ")), RunMode::Help);
  EXPECT_EQ(switchRunOf(normaliseArgument("-h")), RunMode::Help);
  EXPECT_EQ(switchRunOf(normaliseArgument("--version")), RunMode::Version);
}

TEST(ArgumentTest, UpperCasesEveryByteByTheTable) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    const bool lowerAscii = b >= 'a' && b <= 'z';
    if (lowerAscii) {
      EXPECT_EQ(upperCaseByte(b), b - 32);
    } else if (b != 132 && b != 148 && b != 129 && b != 130 && b != 164 && b != 134 && b != 135) {
      EXPECT_EQ(upperCaseByte(b), b) << byte;
    }
  }
}

}  // namespace
}  // namespace decolor

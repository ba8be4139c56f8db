/*
 * Checks which lines of a DIR listing give a file name and which are passed over. A table pairs
 * each line with the name expected from it, or with nothing, and one test body sends the line
 * through listingEntry and compares. Most lines are put together by a helper that keeps the
 * columns right; lines that are short, hold NULs or are no entries at all are written out by hand.
 * The cases share no state, so their order does not affect the results.
 */
#include "dirmode/listing_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace decolor {
namespace {

// A listing line in the DIR layout: name in 1-8, extension in 10-12, the size field 13-21.
Text entryLine(const Text& name, const Text& extension, const Text& size) {
  // The name may have at most 8 characters and the extension at most 3: the pad counts are plain
  // subtractions with no check. With the separating space this part is 12 characters long, so the
  // size field starts at column 13.
  Text line = name + Text(8 - name.size(), ' ') + " " + extension + Text(3 - extension.size(), ' ');
  // The size, at most 9 characters, is set to the right so that its last digit falls in column 21:
  // "1200" gets 5 spaces and stands in 18-21. The date after it makes these lines longer than 21,
  // so a case about line length can't use this helper.
  return line + Text(9 - size.size(), ' ') + size + " 02-17-87  12:00p";
}

struct LineCase {
  const char* what;
  // A line with NULs needs the constructor that takes a length, since a bare literal would end at
  // its first NUL.
  Text line;
  // Holds std::nullopt when the line must be passed over. A name keeps its case and its dot even
  // without an extension, as in "README.".
  std::optional<Text> entry;
};

// GoogleTest finds this through the namespace of LineCase and shows the label as the parameter;
// without it a failing case would be shown as raw bytes.
void PrintTo(const LineCase& line, std::ostream* out) { *out << line.what; }

class ListingEntryTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListingEntryTest, SelectsFileEntries) {
  // The comparison prints only the two results, so the line itself is added to the failure
  // message.
  EXPECT_EQ(listingEntry(GetParam().line), GetParam().entry)
      << ::testing::PrintToString(GetParam().line);
}

// Cases are numbered by position in the test names, so one inserted in the middle renumbers those
// after it. Sizes ending in 00 are the delicate ones: "1200" is selected because the whole field
// reads as a number, while "+100" does not count as one, leaving 00 in columns 20-21 to reject it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListingEntryTest,
    ::testing::Values(
        LineCase{"header", " Directory of /home/sysop/bbs", std::nullopt},
        LineCase{"summary", "       12 File(s)    123456789 bytes free", std::nullopt},
        LineCase{"empty line", "", std::nullopt},
        LineCase{"sub-directory", entryLine("TEXTS", "", "<DIR>"), std::nullopt},
        LineCase{"dot", entryLine(".", "", "<DIR>"), std::nullopt},
        LineCase{"dot dot", entryLine("..", "", "<DIR>"), std::nullopt},
        LineCase{"0 bytes", entryLine("ZZZZ", "ZZZ", "0"), std::nullopt},
        LineCase{"5 bytes", entryLine("FILE", "HLP", "5"), Text("FILE.HLP")},
        LineCase{"10 bytes", entryLine("MENU1", "BBS", "10"), Text("MENU1.BBS")},
        LineCase{"100 bytes", entryLine("BULLETIN", "BBS", "100"), Text("BULLETIN.BBS")},
        LineCase{"101 bytes", entryLine("NEWS", "TXT", "101"), Text("NEWS.TXT")},
        LineCase{"1200 bytes", entryLine("WELCOME", "BBS", "1200"), Text("WELCOME.BBS")},
        LineCase{"1210 bytes", entryLine("A", "B", "1210"), Text("A.B")},
        LineCase{"size filling the field", entryLine("BIG", "DAT", "123456789"), Text("BIG.DAT")},
        LineCase{"no extension", entryLine("README", "", "42"), Text("README.")},
        LineCase{"earlier copy", entryLine("@FILE", "HLP", "5"), Text("@FILE.HLP")},
        LineCase{"EXE", entryLine("DECOLOR", "EXE", "25307"), std::nullopt},
        LineCase{"COM", entryLine("COMMAND", "COM", "25307"), std::nullopt},
        LineCase{"ZIP", entryLine("FILES", "ZIP", "2048"), std::nullopt},
        LineCase{"ARC", entryLine("FILES", "ARC", "2048"), std::nullopt},
        LineCase{"exe in lower case", entryLine("decolor", "exe", "25307"), Text("decolor.exe")},
        LineCase{"zip in mixed case", entryLine("FILES", "Zip", "2048"), Text("FILES.Zip")},
        LineCase{"extension that only starts like EXE", entryLine("A", "EX", "7"), Text("A.EX")},
        LineCase{"shorter than 20 characters", "FILE     HLP     5", std::nullopt},
        LineCase{"exactly 20 characters", "FILE     HLP       5", Text("FILE.HLP")},
        LineCase{"exactly 21 characters", "FILE     HLP       50", Text("FILE.HLP")},
        LineCase{"first character NUL", Text("\0ILE     HLP        5", 21), std::nullopt},
        LineCase{"NUL padding", Text("AB\0\0\0\0\0\0 C\0\0        7", 21), Text("AB.C")},
        LineCase{"negative size", entryLine("FILE", "HLP", "-5"), std::nullopt},
        // Another interpreter's layout: what stands before the last two positions does not
        // hide the size they give, as DOS readers took it; they alone decide a field of text.
        LineCase{"text before a size in 20-21", entryLine("NEWS", "TXT", "abcdefg12"),
                 Text("NEWS.TXT")},
        LineCase{"text before 00 in 20-21", entryLine("NEWS", "TXT", "abcdefg00"), std::nullopt},
        LineCase{"an octal number in 20-21", entryLine("NEWS", "TXT", "abcdefg&7"),
                 Text("NEWS.TXT")},
        LineCase{"an exponent in 20-21", entryLine("NEWS", "TXT", "abcdefg0E"), std::nullopt},
        LineCase{"text in the whole field", entryLine("NEWS", "TXT", "abcdefgxy"), std::nullopt},
        LineCase{"a size in thousands", entryLine("WELCOME", "BBS", "1,200"), Text("WELCOME.BBS")},
        LineCase{"millions", entryLine("VIDEO", "DAT", "1,000,000"), Text("VIDEO.DAT")},
        // The whole field speaks only as one number ending in column 21: a field that holds
        // text, signs, gaps or a shorter line is judged by columns 20 and 21 alone.
        LineCase{"two numbers, a 0 in column 20", "Z21      TXT     1 0", std::nullopt},
        LineCase{"two numbers, 00 in 20-21", entryLine("Z21", "TXT", "1 00"), std::nullopt},
        LineCase{"signed 100", entryLine("PLUS", "TXT", "+100"), std::nullopt},
        LineCase{"comma out of place", entryLine("NEWS", "TXT", "12,00"), std::nullopt},
        LineCase{"first group too long", entryLine("NEWS", "TXT", "1200,000"), std::nullopt},
        LineCase{"zeros in thousands", entryLine("NEWS", "TXT", "0,000"), std::nullopt},
        LineCase{"100 ending in column 20", "HUNDRED  TXT     100", std::nullopt},
        LineCase{"100 with a tab before it", entryLine("TAB", "TXT", "\t100"), std::nullopt}));

}  // namespace
}  // namespace decolor

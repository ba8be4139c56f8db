/*
 * Tests TextFile in both directions through files in a scratch directory. For reading, tables of
 * bytes and expected lines pin down line ends, the 255-byte cut, Ctrl-Z and the joints between 64
 * KiB blocks, with linesOf() running the open, atEnd, readLine and close sequence for either form
 * of readLine. For writing, the file is read back, often while still open, to show that a line is
 * on disk when writeLine returns. The rest deals with the file's state: reading past the end,
 * repeated closes, and a reader that blocks a writer until it is gone.
 */
#include "convert/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "run_error_of.h"
#include "scratch_directory.h"

namespace decolor {
namespace {

// Used where the step named does not matter to the test.
constexpr Location kAt = Location::ReadSource;

Text xs(std::size_t count) { return Text(count, 'x'); }

// A line read into a text of its own, or seen in the read block as the conversion reads it.
enum class Reading { Copied, Viewed };
constexpr Reading kReadings[] = {Reading::Copied, Reading::Viewed};

class TextFileTest : public ::testing::Test {
 protected:
  // Each line is kept as a Text of its own, in the viewed form too, so the comparison does not
  // depend on the read block or on spare after the file is closed.
  std::vector<Text> linesOf(const std::string& bytes, Reading reading) {
    testing::writeFile("IN.TXT", bytes);
    TextFile file;
    file.openForReading(volume_, "in.txt", kAt);
    std::vector<Text> lines;
    Text spare;
    while (!file.atEnd(kAt)) {
      lines.push_back(reading == Reading::Copied ? file.readLine(kAt)
                                                 : Text(file.readLine(spare, kAt)));
    }
    file.close(kAt);
    return lines;
  }

  testing::ScratchDirectory scratch_;
  Volume volume_;
};

// A CR ends a line and takes the LFs of "CR LF LF" with it, while an LF alone is text, and so is a
// CR right after such an LF. That memory outlasts the cut: 254 x and an LF fill 255 bytes, and the
// CR that follows opens the next line as text. A line end straight after 255 bytes belongs to the
// full line and makes no empty one.
TEST_F(TextFileTest, ReadingRules) {
  using Lines = std::vector<Text>;
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"Ctrl-Z first",
       "\x1A"
       "A\r\n",
       {}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"CR alone", "A\rB\r", {"A", "B"}},
      {"CR LF LF", "A\r\n\nB", {"A", "B"}},
      {"CR LF CR LF", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"CR first", "\rA", {"", "A"}},
      {"LF alone", "A\nB\n", {"A\nB\n"}},
      {"CR after LF", "A\n\rB\r\nC", {"A\n\rB", "C"}},
      {"Ctrl-Z inside",
       "A\r\nB\x1A"
       "C\r\n",
       {"A", "B"}},
      {"Ctrl-Z after line end", "A\r\n\x1A\r\nB", {"A"}},
      {"no last line end", "A\r\nlast", {"A", "last"}},
      {"lone @", "@\r\n", {"@"}},
      {"NUL, TAB, high bytes",
       std::string("\0\t\x80\xFF\x1B\r\n", 7),
       {std::string("\0\t\x80\xFF\x1B", 5)}},
      {"254 bytes", xs(254) + "\r\n", {xs(254)}},
      {"255 bytes", xs(255) + "\r\nB", {xs(255), "B"}},
      {"255 bytes, CR alone", xs(255) + "\rB", {xs(255), "B"}},
      {"255 bytes, CR LF LF", xs(255) + "\r\n\n", {xs(255)}},
      {"255 bytes, CR CR", xs(255) + "\r\r", {xs(255), ""}},
      {"255 bytes, no line end", xs(255), {xs(255)}},
      {"256 bytes", xs(256) + "\r\n", {xs(255), "x"}},
      {"510 bytes", xs(509) + "y\r\nB", {xs(255), xs(254) + "y", "B"}},
      {"LF after the cut starts the next line", xs(255) + "\n\r\n", {xs(255), "\n\r\n"}},
      {"cut after LF keeps CR", xs(254) + "\n\rB\r\n", {xs(254) + "\n", "\rB"}},
  };
  for (const Reading reading : kReadings) {
    for (const Case& c : cases) {
      EXPECT_EQ(linesOf(c.bytes, reading), c.lines) << c.what << ", reading " << int(reading);
    }
  }
}

// The CR sits at offset 65,535 and its LF at 65,536. A reader that forgot the CR between blocks
// would give "\nZ" as the next line instead of "Z".
TEST_F(TextFileTest, LineEndAndCtrlZAcrossBlockBoundaries) {
  // 655 lines of 100 bytes fill 65,500; 35 more put the CR at the last byte of a 64 KiB block.
  std::string bytes;
  std::vector<Text> lines;
  for (int i = 0; i < 655; ++i) {
    bytes += xs(98) + "\r\n";
    lines.push_back(xs(98));
  }
  bytes += Text(35, 'y') + "\r\nZ\r\n";
  lines.push_back(Text(35, 'y'));
  lines.push_back("Z");
  // 256 lines of 256 bytes fill one block exactly; the Ctrl-Z opens the next.
  std::string full;
  for (int i = 0; i < 256; ++i) full += xs(254) + "\r\n";
  for (const Reading reading : kReadings) {
    EXPECT_EQ(linesOf(bytes, reading), lines) << int(reading);
    EXPECT_EQ(linesOf(full + "\x1A"
                             "after\r\n",
                      reading),
              std::vector<Text>(256, xs(254)))
        << int(reading);
  }
}

// `size` bytes of CR LF lines, to bring what follows to a block boundary.
std::string crLfLines(std::size_t size) {
  // Each round adds 100 bytes while at least 102 are left, so 2 to 101 remain for the last line
  // and its CR LF always fits. For 65,535 that is 655 rounds, then 33 x and CR LF. No line comes
  // near the 255-byte cut. size must be at least 2, or the subtraction below wraps round.
  std::string bytes;
  while (size - bytes.size() >= 102) bytes += xs(98) + "\r\n";
  return bytes + xs(size - bytes.size() - 2) + "\r\n";
}

// The file is told to hold an LF that no CR took exactly when a line read from it holds one,
// whatever the block boundaries: the lines read are the judge.
TEST_F(TextFileTest, TellsWhetherALineHeldAnLfThatNoCrTook) {
  // Has to match the reader's block size for the last cases to meet a joint: with kBlock - 1 bytes
  // in front, the next byte is the last of the first block and the one after it opens the second.
  constexpr std::size_t kBlock = 64 * 1024;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CR LF", "A\r\nB\r\n"},
      {"LF alone", "A\nB\n"},
      {"CR LF LF", "A\r\n\nB\r\n"},
      {"CR LF LF LF", "A\r\n\n\nB"},
      {"LF first", "\nA\r\n"},
      {"LF then CR, an ordinary CR", "A\n\rB\r"},
      {"one LF in a CR LF file", "A\r\nB\nC\r\nD\r\n"},
      {"LF after the Ctrl-Z",
       "A\r\n\x1A"
       "B\n"},
      {"LF after a cut line", xs(255) + "\nB\r\n"},
      {"CR ending a block, its LF the next", crLfLines(kBlock - 1) + "\r\nB\r\n"},
      {"LF taken at a block's end, one more next", crLfLines(kBlock) + "\nB\r\n"},
      {"LF opening a block after a letter", crLfLines(kBlock - 1) + "x\nB\r\n"},
      {"LF alone in the second block", crLfLines(kBlock + 10) + "B\nC\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::writeFile("IN.TXT", c.bytes);
    TextFile file;
    file.openForReading(volume_, "in.txt", kAt);
    bool lineHeldLineFeed = false;
    while (!file.atEnd(kAt)) lineHeldLineFeed |= file.readLine(kAt).find('\n') != Text::npos;
    // Asked after the last line, when all that counts has been read, and before close, which
    // resets the answer.
    EXPECT_EQ(file.heldBareLineFeed(), lineHeldLineFeed);
    file.close(kAt);
    EXPECT_FALSE(file.heldBareLineFeed()) << "a closed file holds nothing";
  }
}

TEST_F(TextFileTest, ReadingPastTheEndIs62) {
  testing::writeFile("ONE.TXT", "only\r\n");
  TextFile file;
  file.openForReading(volume_, "one.txt", kAt);
  EXPECT_EQ(file.readLine(kAt), "only");
  EXPECT_TRUE(file.atEnd(kAt));
  // Passes a location other than kAt, which shows that the error carries the place given to this
  // very call.
  EXPECT_TRUE(isRunError(runErrorOf([&] { file.readLine(Location::CountReadList); }),
                         ErrorNumber::InputPastEnd, Location::CountReadList));
}

TEST_F(TextFileTest, CloseOfAFileNotOpenDoesNothing) {
  TextFile never;
  never.close(kAt);
  testing::writeFile("A.TXT", "a");
  TextFile file;
  file.openForReading(volume_, "a.txt", kAt);
  file.close(kAt);
  file.close(kAt);
  // The "a" was never read, so the end reported here comes from the file being closed; a read loop
  // on a closed file stops before its first line.
  EXPECT_TRUE(file.atEnd(kAt));
}

TEST_F(TextFileTest, WriteLineAddsCrLfAndReachesTheFileAtOnce) {
  TextFile file;
  file.openForWriting(volume_, "out.txt", Location::OpenCopy);
  file.writeLine("A", Location::WriteCopy);
  file.writeLine("", Location::WriteCopy);
  // The file is still open here, so lines held back until close would be missing.
  EXPECT_EQ(testing::readFile("OUT.TXT"), "A\r\n\r\n");
  // Writing has no 255-byte cut, and a Ctrl-Z goes out like any other byte.
  file.writeLine(xs(300) + "\x1A", Location::WriteCopy);
  file.close(Location::CloseCopy);
  EXPECT_EQ(testing::readFile("OUT.TXT"), "A\r\n\r\n" + xs(300) + "\x1A\r\n");
}

// A line made in the file's room goes out from there; any other line, also one that lies inside
// the room further on, is written as given.
TEST_F(TextFileTest, LinesMadeInTheRoomAreWrittenAsMade) {
  TextFile file;
  file.openForWriting(volume_, "out.txt", Location::OpenCopy);
  const std::span<char> room = file.lineRoom();
  ASSERT_EQ(room.size(), TextFile::kMaxLineLength);
  std::fill(room.begin(), room.end(), 'x');
  // Fills the room to its last byte, so the CR LF has to find a place beyond the 255 bytes handed
  // out.
  file.writeLine({room.data(), room.size()}, Location::WriteCopy);
  std::copy_n("abcdef", 6, room.data());
  // Starts two bytes into the room: written from the room's start, it would come out as "abcd".
  file.writeLine({room.data() + 2, 4}, Location::WriteCopy);
  std::copy_n("abc", 3, room.data());
  file.writeLine({room.data(), 3}, Location::WriteCopy);
  // An empty line whose pointer lies inside the room must still give just CR LF.
  file.writeLine({room.data() + 1, 0}, Location::WriteCopy);
  EXPECT_EQ(testing::readFile("OUT.TXT"), xs(255) + "\r\ncdef\r\nabc\r\n\r\n");
}

TEST_F(TextFileTest, ReaderGoneOnDestructionFreesTheFileForWriting) {
  testing::writeFile("LIST.TXT", "A\r\n");
  {
    // Never closed by hand: leaving the block destroys it, and that alone must release the file.
    // Until then the writer is refused, although it spells the name in capitals.
    TextFile reader;
    reader.openForReading(volume_, "list.txt", kAt);
    TextFile writer;
    EXPECT_TRUE(isRunError(runErrorOf([&] { writer.openForWriting(volume_, "LIST.TXT", kAt); }),
                           ErrorNumber::AccessRefused, kAt));
  }
  TextFile writer;
  writer.openForWriting(volume_, "LIST.TXT", kAt);
  writer.writeLine("B", kAt);
  EXPECT_EQ(testing::readFile("LIST.TXT"), "B\r\n");
}

}  // namespace
}  // namespace decolor

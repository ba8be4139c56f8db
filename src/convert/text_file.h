#pragma once

#include <cstddef>
#include <memory>

#include "base/location.h"
#include "base/text.h"
#include "platform/host_file.h"

namespace decolor {

/// A file of text lines, the way every file of the program is read and written: lines end in
/// CR (with any LF bytes after it), hold at most 255 bytes, and the data ends at the end of the
/// file or its first Ctrl-Z; lines are written as their bytes and CR LF, straight to the file.
class TextFile {
 public:
  /// Longest line reading delivers; the rest of a longer line comes as the next lines.
  static constexpr std::size_t kMaxLineLength = 255;

  TextFile();
  /// Closes a file still open, ignoring failures.
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Opens an existing file for reading lines, anywhere or only inside the working directory
  /// (see Reach); a file already open here is closed first.
  void openForReading(const Text& name, Location at, Reach reach = Reach::Anywhere);
  /// Creates or empties the file and opens it for writing lines.
  void openForWriting(const Text& name, Location at);
  /// Whether no byte is left to read: the end of the file, or a Ctrl-Z next.
  bool atEnd(Location at);
  /// The next line; 62 when nothing is left.
  Text readLine(Location at);
  /// The next line into `line`, reusing its storage: the conversion reads one per line.
  void readLine(Text& line, Location at);
  /// Writes the line's bytes and CR LF, at once.
  void writeLine(const Text& line, Location at);
  /// Ends the use of the file; a file that is not open is left alone.
  void close(Location at);

 private:
  /// The next byte without taking it, or -1 at the end of the data.
  int peekByte(Location at);
  /// Takes every LF that directly follows a line-ending CR.
  void dropLineFeeds(Location at);
  /// The work of readLine, without naming the file in its failures.
  void readLineInto(Text& line, Location at);

  HostFile file_;
  Text name_;                      ///< the name the file was opened by, which its failures carry
  std::unique_ptr<char[]> block_;  ///< the look-ahead; only while open for reading
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  bool dataEnded_ = false;
  /// A line cut at 255 bytes ended in LF, so a CR that follows is an ordinary byte.
  bool cutAfterLineFeed_ = false;
};

}  // namespace decolor

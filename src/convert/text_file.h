#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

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
  /// Opens for reading lines a scratch file this run wrote, and only that very file (see
  /// HostFile::openWrittenForReading).
  void openWrittenForReading(const Text& name, const FileIdentity& written, Location at);
  /// Creates or empties the file and opens it for writing lines; as the copy of `copyOf` (open
  /// for reading), readable by no more users than it.
  void openForWriting(const Text& name, Location at, const TextFile* copyOf = nullptr);
  /// Which file is open, for openWrittenForReading.
  FileIdentity identity(Location at) const;
  /// Whether no byte is left to read: the end of the file, or a Ctrl-Z next.
  bool atEnd(Location at) { return next_ == filled_ && !refillNamed(at); }
  /// The next line; 62 when nothing is left.
  Text readLine(Location at);
  /// The next line, seen in the read block itself where it lies whole there, else assembled in
  /// `spare`; valid until the next read. The conversion reads one per line, without a copy.
  std::string_view readLine(Text& spare, Location at);
  /// Writes the line's bytes and CR LF, at once.
  void writeLine(std::string_view line, Location at);
  /// Ends the use of the file; a file that is not open is left alone.
  void close(Location at);

 private:
  /// The work of both openings for reading, `open` being the host's.
  template <typename OpenHostFile>
  void openReading(const Text& name, Location at, const OpenHostFile& open);
  /// The next byte without taking it, or -1 at the end of the data.
  int peekByte(Location at) {
    return next_ == filled_ && !refill(at) ? -1 : static_cast<unsigned char>(block_[next_]);
  }
  /// Reads the next block; false when the data has ended.
  bool refill(Location at);
  /// refill for atEnd, naming the file in its failures.
  bool refillNamed(Location at);
  /// Takes every LF that directly follows a line-ending CR.
  void dropLineFeeds(Location at);
  /// The work of readLine, without naming the file in its failures.
  void readLineInto(Text& line, Location at);
  /// The next line where it ends in the block in hand, no LF before its CR and no cut in it
  /// or before it, and the next line's first byte is in the block too (so that no LF after the
  /// CR can be waiting in the next block); else nothing is taken.
  std::optional<std::string_view> takeLineInBlock();

  HostFile file_;
  Text name_;                      ///< the name the file was opened by, which its failures carry
  std::unique_ptr<char[]> block_;  ///< the look-ahead; only while open for reading
  std::size_t next_ = 0;
  std::size_t filled_ = 0;  ///< the data of the block in hand ends here (at a Ctrl-Z too)
  bool dataEnded_ = false;  ///< no block follows the one in hand
  /// A line cut at 255 bytes ended in LF, so a CR that follows is an ordinary byte.
  bool cutAfterLineFeed_ = false;
};

}  // namespace decolor

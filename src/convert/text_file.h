#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "base/location.h"
#include "base/text.h"
#include "platform/host_file.h"

namespace decolor {

/// A file of text lines, the way every file of the program is read and written: lines end in
/// CR (with any LF bytes after it), hold at most 255 bytes, and the data ends at the end of the
/// file or its first Ctrl-Z; lines are written as their bytes and CR LF, straight to the file.
/// Each operation is a step of its own at the caller's `at` on this file (see runStep), so that
/// the conversion's loop names its steps without a wrapper around each line.
class TextFile {
 public:
  /// Longest line reading delivers; the rest of a longer line comes as the next lines.
  static constexpr std::size_t kMaxLineLength = 255;

  TextFile();
  /// Closes a file still open, ignoring failures.
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  /// Opens an existing file of `volume` for reading lines, anywhere or only inside the working
  /// directory (see Reach); a file already open here is closed first.
  void openForReading(Volume& volume, const Text& name, Location at, Reach reach = Reach::Anywhere);
  /// Opens a file of `volume` that a directory run's listing named (see
  /// HostFile::openListedForReading).
  void openListedForReading(Volume& volume, const Text& name, Location at);
  /// Opens for reading lines a scratch file this run wrote, and only that very file (see
  /// HostFile::openWrittenForReading).
  void openWrittenForReading(Volume& volume, const Text& name, const FileIdentity& written,
                             Location at);
  /// Creates or empties the file and opens it for writing lines; as the copy of `copyOf` (open
  /// for reading), readable by no more users than it.
  void openForWriting(Volume& volume, const Text& name, Location at,
                      const TextFile* copyOf = nullptr);
  /// Which file is open, for openWrittenForReading.
  FileIdentity identity(Location at) const;
  /// Whether no one has written or emptied the file since it was marked (HostFile::isUnwritten).
  bool isUnwritten(Location at) const;
  /// Whether no byte is left to read: the end of the file, or a Ctrl-Z next.
  bool atEnd(Location at) { return next_ == filled_ && !refillNamed(at); }
  /// The next line; 62 when nothing is left.
  Text readLine(Location at);
  /// The next line, seen in the read block itself where it lies whole there, else assembled in
  /// `spare`; valid until the next read. The conversion reads one per line, without a copy.
  std::string_view readLine(Text& spare, Location at) {
    const std::string_view line = takeLineInBlock();
    return line.data() != nullptr ? line : assembleLine(spare, at);
  }
  /// Room for a line of up to kMaxLineLength bytes to be written next: a line made at its start
  /// is written without a copy; writing any line leaves other bytes there. The conversion strips
  /// each line into it.
  std::span<char> lineRoom() { return {lineRoom_.data(), kMaxLineLength}; }
  /// Writes the line's bytes and CR LF, at once.
  void writeLine(std::string_view line, Location at);
  /// Ends the use of the file; a file that is not open is left alone.
  void close(Location at);

  /// Whether the data read so far holds an LF that no line-ending CR took, which a line then
  /// holds: a file with LF line ends (from git or FTP) is read as lines of up to 255 bytes, and
  /// its user is to be told. Known per block, so that the per-line paths pay nothing for it.
  bool heldBareLineFeed() const { return bareLineFeed_; }

 private:
  /// The work of both openings for reading, `open` being the host's.
  template <typename OpenHostFile>
  void openReading(const Text& name, Location at, const OpenHostFile& open);
  /// The next byte without taking it, or -1 at the end of the data.
  int peekByte() {
    return next_ == filled_ && !refill() ? -1 : static_cast<unsigned char>(block_[next_]);
  }
  /// Reads the next block; false when the data has ended.
  bool refill();
  /// refill for atEnd, as the step at `at` on this file.
  bool refillNamed(Location at);
  /// Takes every LF that directly follows a line-ending CR.
  void dropLineFeeds();
  /// The work of readLine, outside its step.
  void readLineInto(Text& line);
  // The per-line paths' rare cases: a line not whole in the block, and one longer than lineRoom.
  std::string_view assembleLine(Text& spare, Location at);
  void writeLongLine(std::string_view line, Location at);
  /// The next line where it ends in the block in hand, no LF before its CR and no cut in it
  /// or before it, and the next line's first byte is in the block too (so that no LF after the
  /// CR can be waiting in the next block); else nothing is taken and the view has no data.
  /// Inline with readLine, as the conversion's loop runs it for every line.
  std::string_view takeLineInBlock() {
    if (cutAfterLineFeed_ || next_ == filled_) return {};
    const char* const begin = block_.get() + next_;
    const char* const end = block_.get() + filled_;
    // A CR at the 256th byte or later ends a cut line, which readLineInto takes.
    const auto* carriageReturn = static_cast<const char*>(
        std::memchr(begin, '\r', std::min<std::size_t>(end - begin, kMaxLineLength)));
    if (carriageReturn == nullptr || (carriageReturn != begin && carriageReturn[-1] == '\n')) {
      return {};
    }
    const char* after = carriageReturn + 1;
    while (after != end && *after == '\n') ++after;
    if (after == end) return {};
    next_ = static_cast<std::size_t>(after - block_.get());
    return {begin, carriageReturn};
  }

  HostFile file_;
  /// What writeLine hands to the file: the line and its CR LF; see lineRoom.
  std::array<char, kMaxLineLength + 2> lineRoom_;
  Text name_;                      ///< the name the file was opened by, which its failures carry
  std::unique_ptr<char[]> block_;  ///< the look-ahead; only while open for reading
  std::size_t next_ = 0;
  std::size_t filled_ = 0;  ///< the data of the block in hand ends here (at a Ctrl-Z too)
  bool dataEnded_ = false;  ///< no block follows the one in hand
  /// A line cut at 255 bytes ended in LF, so a CR that follows is an ordinary byte.
  bool cutAfterLineFeed_ = false;
  /// See heldBareLineFeed.
  bool bareLineFeed_ = false;
  /// The bytes read so far end in a CR, or in LF bytes that a CR took: an LF next is taken too.
  bool afterLineEnd_ = false;
};

}  // namespace decolor

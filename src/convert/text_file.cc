#include "convert/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/error_number.h"
#include "base/run_error.h"

namespace decolor {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
// Large blocks for speed; what reading delivers does not depend on the size.
constexpr std::size_t kBlockSize = 64 * 1024;

// The first CR or Ctrl-Z among `size` bytes, or the end of them.
const char* findLineStop(const char* begin, std::size_t size) {
  const auto* carriageReturn = static_cast<const char*>(std::memchr(begin, kCarriageReturn, size));
  const std::size_t before = carriageReturn == nullptr ? size : carriageReturn - begin;
  const auto* ctrlZ = static_cast<const char*>(std::memchr(begin, kCtrlZ, before));
  if (ctrlZ != nullptr) return ctrlZ;
  return begin + before;
}

}  // namespace

TextFile::TextFile() = default;

TextFile::~TextFile() = default;

void TextFile::openForReading(const Text& name, Location at, Reach reach) {
  close(at);
  runStep(at, &name, [&] {
    file_ = HostFile::openForReading(name, at, reach);
    block_ = std::make_unique<char[]>(kBlockSize);
    name_ = name;
  });
}

void TextFile::openForWriting(const Text& name, Location at) {
  close(at);
  runStep(at, &name, [&] {
    file_ = HostFile::openForWriting(name, at);
    name_ = name;
  });
}

int TextFile::peekByte(Location at) {
  // Only a file open for reading has a block; any other has nothing to read.
  if (dataEnded_ || !block_) return -1;
  if (next_ == filled_) {
    filled_ = file_.readBlock(block_.get(), kBlockSize, at);
    next_ = 0;
    if (filled_ == 0) dataEnded_ = true;
  }
  // Nothing after a Ctrl-Z is ever read.
  if (!dataEnded_ && block_[next_] == kCtrlZ) dataEnded_ = true;
  return dataEnded_ ? -1 : static_cast<unsigned char>(block_[next_]);
}

bool TextFile::atEnd(Location at) {
  return runStep(at, &name_, [&] { return peekByte(at) < 0; });
}

void TextFile::dropLineFeeds(Location at) {
  while (peekByte(at) == kLineFeed) ++next_;
}

Text TextFile::readLine(Location at) {
  Text line;
  readLine(line, at);
  return line;
}

void TextFile::readLine(Text& line, Location at) {
  runStep(at, &name_, [&] { readLineInto(line, at); });
}

void TextFile::readLineInto(Text& line, Location at) {
  if (peekByte(at) < 0) throw RunError(ErrorNumber::InputPastEnd, at);
  line.clear();
  bool afterLineFeed = std::exchange(cutAfterLineFeed_, false);
  while (peekByte(at) >= 0) {
    if (line.size() == kMaxLineLength) {
      // A line end right after the cut belongs to this line; any other byte starts the next.
      if (block_[next_] == kCarriageReturn && !afterLineFeed) {
        ++next_;
        dropLineFeeds(at);
      } else {
        cutAfterLineFeed_ = afterLineFeed;
      }
      return;
    }
    // Take the ordinary bytes up to the next CR or Ctrl-Z in one piece.
    const char* const begin = block_.get() + next_;
    const std::size_t window = std::min(filled_ - next_, kMaxLineLength - line.size());
    const char* const stop = findLineStop(begin, window);
    line.append(begin, stop);
    next_ += stop - begin;
    if (stop != begin) afterLineFeed = stop[-1] == kLineFeed;
    // The window's end (a refill or the cut) and a Ctrl-Z are met by peekByte.
    if (stop == begin + window || *stop == kCtrlZ) continue;
    ++next_;
    if (!afterLineFeed) {
      dropLineFeeds(at);
      return;
    }
    // A CR directly after an LF is an ordinary byte.
    line.push_back(kCarriageReturn);
    afterLineFeed = false;
  }
}

void TextFile::writeLine(const Text& line, Location at) {
  runStep(at, &name_, [&] { file_.writeLine(line, at); });
}

void TextFile::close(Location at) {
  next_ = filled_ = 0;
  dataEnded_ = cutAfterLineFeed_ = false;
  block_.reset();
  runStep(at, &name_, [&] { file_.close(at); });
}

}  // namespace decolor

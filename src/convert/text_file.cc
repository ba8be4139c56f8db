#include "convert/text_file.h"

#include <utility>

#include "run/error_number.h"
#include "run/run_error.h"

namespace decolor {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
// Large blocks for speed; what reading delivers does not depend on the size.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

TextFile::TextFile() = default;

TextFile::~TextFile() = default;

void TextFile::openForReading(const Text& name, Location at) {
  close(at);
  file_ = HostFile::openForReading(name, at);
  block_ = std::make_unique<char[]>(kBlockSize);
}

void TextFile::openForWriting(const Text& name, Location at) {
  close(at);
  file_ = HostFile::openForWriting(name, at);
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

bool TextFile::atEnd(Location at) { return peekByte(at) < 0; }

void TextFile::dropLineFeeds(Location at) {
  while (peekByte(at) == kLineFeed) ++next_;
}

Text TextFile::readLine(Location at) {
  if (atEnd(at)) throw RunError(ErrorNumber::InputPastEnd, at);
  Text line;
  line.reserve(kMaxLineLength);
  bool afterLineFeed = std::exchange(cutAfterLineFeed_, false);
  for (int byte = peekByte(at); byte >= 0; byte = peekByte(at)) {
    const bool endsLine = byte == kCarriageReturn && !afterLineFeed;
    if (line.size() == kMaxLineLength) {
      // A line end right after the cut belongs to this line; any other byte starts the next.
      if (endsLine) {
        ++next_;
        dropLineFeeds(at);
      } else {
        cutAfterLineFeed_ = afterLineFeed;
      }
      return line;
    }
    ++next_;
    if (endsLine) {
      dropLineFeeds(at);
      return line;
    }
    line.push_back(static_cast<char>(byte));
    afterLineFeed = byte == kLineFeed;
  }
  return line;
}

void TextFile::writeLine(const Text& line, Location at) { file_.writeLine(line, at); }

void TextFile::close(Location at) {
  next_ = filled_ = 0;
  dataEnded_ = cutAfterLineFeed_ = false;
  block_.reset();
  file_.close(at);
}

}  // namespace decolor

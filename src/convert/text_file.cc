#include "convert/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/error_number.h"
#include "base/run_error.h"
#include "names/upper_case.h"

namespace decolor {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1A';
// Large blocks for speed; what reading delivers does not depend on the size.
constexpr std::size_t kBlockSize = 64 * 1024;

// Whether `bytes` hold an LF that no CR took, `afterLineEnd` telling whether the bytes before
// them ended a line; `afterLineEnd` becomes what it is after them. Each LF is found by memchr
// and judged by the byte before it, a CR or an LF that was taken (CR LF LF ends a line too); a
// plain scan byte by byte, which the compiler does not vectorise, cost the conversion far more.
bool holdsBareLineFeed(std::string_view bytes, bool& afterLineEnd) {
  if (bytes.empty()) return false;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* at = begin;
       (at = static_cast<const char*>(std::memchr(at, kLineFeed, end - at))) != nullptr; ++at) {
    const bool taken =
        at == begin ? afterLineEnd : at[-1] == kCarriageReturn || at[-1] == kLineFeed;
    if (!taken) return true;
  }
  afterLineEnd = bytes.back() == kCarriageReturn || bytes.back() == kLineFeed;
  return false;
}

}  // namespace

TextFile::TextFile() = default;

TextFile::~TextFile() = default;

template <typename OpenHostFile>
void TextFile::openReading(const Text& name, Location at, const OpenHostFile& open) {
  close(at);
  runStep(at, &name, [&] {
    file_ = open();
    block_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
    name_ = name;
  });
}

void TextFile::openForReading(Volume& volume, const Text& name, Location at, Reach reach) {
  openReading(name, at, [&] { return HostFile::openForReading(volume, name, reach); });
}

void TextFile::openListedForReading(Volume& volume, const Text& name, Location at) {
  openReading(name, at, [&] { return HostFile::openListedForReading(volume, name); });
}

void TextFile::openWrittenForReading(Volume& volume, const Text& name, const FileIdentity& written,
                                     Location at) {
  openReading(name, at, [&] { return HostFile::openWrittenForReading(volume, name, written); });
}

void TextFile::openForWriting(Volume& volume, const Text& name, Location at,
                              const TextFile* copyOf) {
  close(at);
  // The file is created with a-z in capitals; a failure names it so, as the user will find it.
  // Cased once, where the name is kept, and opened in those capitals.
  runStep(at, &name, [&] { name_ = name; });
  const bool ascii = upperCaseAsciiInPlace(name_);
  const CasedName cased{name_, ascii};
  runStep(at, &name_, [&] {
    file_ = HostFile::openForWriting(volume, cased, copyOf == nullptr ? nullptr : &copyOf->file_);
  });
}

FileIdentity TextFile::identity(Location at) const {
  return runStep(at, &name_, [&] { return file_.identity(); });
}

bool TextFile::isUnwritten(Location at) const {
  return runStep(at, &name_, [&] { return file_.isUnwritten(); });
}

bool TextFile::refill() {
  // Only a file open for reading has a block; any other has nothing to read.
  if (dataEnded_ || !block_) return false;
  filled_ = file_.readBlock(block_.get(), kBlockSize);
  next_ = 0;
  // The data ends at the first Ctrl-Z: the block is cut there and nothing after it is read.
  if (const auto* ctrlZ = static_cast<const char*>(std::memchr(block_.get(), kCtrlZ, filled_))) {
    filled_ = static_cast<std::size_t>(ctrlZ - block_.get());
    dataEnded_ = true;
  }
  if (filled_ == 0) dataEnded_ = true;
  if (!bareLineFeed_) bareLineFeed_ = holdsBareLineFeed({block_.get(), filled_}, afterLineEnd_);
  return filled_ > 0;
}

bool TextFile::refillNamed(Location at) {
  return runStep(at, &name_, [&] { return refill(); });
}

void TextFile::dropLineFeeds() {
  while (peekByte() == kLineFeed) ++next_;
}

Text TextFile::readLine(Location at) {
  Text line;
  runStep(at, &name_, [&] { readLineInto(line); });
  return line;
}

std::string_view TextFile::assembleLine(Text& spare, Location at) {
  runStep(at, &name_, [&] { readLineInto(spare); });
  return spare;
}

void TextFile::readLineInto(Text& line) {
  if (peekByte() < 0) throw RunError(ErrorNumber::InputPastEnd);
  line.clear();
  bool afterLineFeed = std::exchange(cutAfterLineFeed_, false);
  while (peekByte() >= 0) {
    if (line.size() == kMaxLineLength) {
      // A line end right after the cut belongs to this line; any other byte starts the next.
      if (block_[next_] == kCarriageReturn && !afterLineFeed) {
        ++next_;
        dropLineFeeds();
      } else {
        cutAfterLineFeed_ = afterLineFeed;
      }
      return;
    }
    // Take the ordinary bytes up to the next CR in one piece.
    const char* const begin = block_.get() + next_;
    const std::size_t window = std::min(filled_ - next_, kMaxLineLength - line.size());
    const auto* carriageReturn =
        static_cast<const char*>(std::memchr(begin, kCarriageReturn, window));
    const char* const stop = carriageReturn == nullptr ? begin + window : carriageReturn;
    line.append(begin, stop);
    next_ += stop - begin;
    if (stop != begin) afterLineFeed = stop[-1] == kLineFeed;
    // The window's end (the block's end, a Ctrl-Z or the cut) is met by peekByte.
    if (carriageReturn == nullptr) continue;
    ++next_;
    if (!afterLineFeed) {
      dropLineFeeds();
      return;
    }
    // A CR directly after an LF is an ordinary byte.
    line.push_back(kCarriageReturn);
    afterLineFeed = false;
  }
}

void TextFile::writeLine(std::string_view line, Location at) {
  if (line.size() > kMaxLineLength) return writeLongLine(line, at);
  // A line made in lineRoom() is already in place; only its CR LF is added behind it.
  char* const room = lineRoom_.data();
  const std::size_t size = line.size();
  if (line.data() != room) std::memmove(room, line.data(), size);
  room[size] = kCarriageReturn;
  room[size + 1] = kLineFeed;
  runStep(at, &name_, [&] { file_.write({room, size + 2}); });
}

void TextFile::writeLongLine(std::string_view line, Location at) {
  runStep(at, &name_, [&] { file_.writeLine(line); });
}

void TextFile::close(Location at) {
  next_ = filled_ = 0;
  dataEnded_ = cutAfterLineFeed_ = bareLineFeed_ = afterLineEnd_ = false;
  block_.reset();
  runStep(at, &name_, [&] { file_.close(); });
}

}  // namespace decolor

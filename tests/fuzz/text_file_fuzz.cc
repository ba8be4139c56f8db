// Any byte stream, written to a real file and read back through TextFile, against a reader made
// straight from the line rules: line ends, Ctrl-Z, and the cut after 255 bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_error.h"
#include "convert/text_file.h"
#include "fuzz_support.h"
#include "platform/volume.h"

namespace decolor {
namespace {

constexpr Location kAt = Location::ReadSource;
constexpr std::size_t kLongestLine = 255;
// The reader fills its look-ahead in blocks of this many bytes; inputs may be moved up to a
// block's end so that line ends, cuts and Ctrl-Z fall across it.
constexpr std::size_t kReadBlock = 64 * 1024;

// The lines in `bytes`, by the rules: the data ends at the end or at the first Ctrl-Z; a CR ends
// a line unless the byte before it is an LF kept in a line, and takes every LF right after it
// with it; a line is cut once it holds 255 bytes, and a line end right after the cut ends the
// cut line instead of making an empty one; a last line without a line end is still a line.
std::vector<Text> referenceLines(std::string_view bytes) {
  const std::string_view data = bytes.substr(0, bytes.find('\x1A'));
  std::vector<Text> lines;
  Text line;
  bool justCut = false;
  bool afterKeptLineFeed = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char byte = data[i];
    if (byte == '\r' && !afterKeptLineFeed) {
      if (!justCut) lines.push_back(line);
      line.clear();
      while (i + 1 < data.size() && data[i + 1] == '\n') ++i;
      justCut = false;
      continue;
    }
    line += byte;
    afterKeptLineFeed = byte == '\n';
    justCut = line.size() == kLongestLine;
    if (justCut) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A scratch directory for the input file, removed at exit; the current directory is changed
// only while the file is opened, so libFuzzer's own relative paths keep working.
class InputFile {
 public:
  InputFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "decolor-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
  }
  ~InputFile() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  void write(std::string_view bytes) {
    const int descriptor =
        ::open((directory_ / "IN.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) std::abort();
    const bool written =
        ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (::close(descriptor) != 0 || !written) std::abort();
  }

  // Opens it the way the program opens a display file: by its DOS name in the current directory.
  void openForReading(Volume& volume, TextFile& file) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    file.openForReading(volume, "in.txt", kAt);
    std::filesystem::current_path(previous);
  }

 private:
  std::filesystem::path directory_;
};

// The first byte chooses the layout: one in eight puts the rest of the input up to 31 bytes
// before the end of the first block, after filler lines (reading those is slow, so not always).
std::string fileBytes(fuzz::FuzzInput& input) {
  static const std::string filler = [] {
    std::string lines;
    while (lines.size() < kReadBlock) lines += std::string(98, 'f') + "\r\n";
    return lines;
  }();
  const std::uint8_t layout = input.takeByte();
  std::string bytes;
  if (layout % 8 == 7) bytes = filler.substr(0, kReadBlock - layout / 8);
  bytes += input.takeBytes(std::string_view::npos);
  return bytes;
}

}  // namespace
}  // namespace decolor

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace decolor;
  static InputFile input;
  fuzz::FuzzInput fuzzInput(data, size);
  const std::string bytes = fileBytes(fuzzInput);
  input.write(bytes);
  const std::vector<Text> expected = referenceLines(bytes);

  // One run's volume for each input: names kept from the last input's file are not this one's.
  Volume volume;
  TextFile file;
  input.openForReading(volume, file);
  // The input's first line length picks the reading for each line: a copy, or a view into the
  // block, as the conversion reads; both, mixed, must give the lines the rules give.
  Text spare;
  const std::size_t choice = expected.empty() ? 0 : expected[0].size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (file.atEnd(kAt)) {
      fuzz::mismatch("atEnd before line " + std::to_string(i + 1) + " of " +
                     std::to_string(expected.size()));
    }
    const Text line =
        ((choice >> (i % 8)) & 1) != 0 ? file.readLine(kAt) : Text(file.readLine(spare, kAt));
    if (line != expected[i]) {
      fuzz::mismatch("line " + std::to_string(i + 1) + " read as " + fuzz::printable(line) +
                     ", the rules give " + fuzz::printable(expected[i]));
    }
  }
  if (!file.atEnd(kAt)) {
    fuzz::mismatch("not atEnd after the " + std::to_string(expected.size()) + " lines; next " +
                   fuzz::printable(file.readLine(kAt)));
  }
  try {
    file.readLine(Location::SourceAtEnd);
    fuzz::mismatch("readLine at the end gave a line");
  } catch (const RunError& error) {
    if (error.errorNumber != ErrorNumber::InputPastEnd || error.location != Location::SourceAtEnd) {
      fuzz::mismatch("readLine at the end raised " +
                     std::to_string(static_cast<int>(error.errorNumber)) + " at " +
                     std::to_string(static_cast<int>(error.location)));
    }
  }
  file.close(kAt);
  return 0;
}

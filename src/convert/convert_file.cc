#include "convert/convert_file.h"

#include <string_view>

#include "base/run_error.h"
#include "convert/output_name.h"
#include "convert/strip_colour_codes.h"
#include "convert/text_file.h"

namespace decolor {

void convertFile(const Text& name, const std::function<void(Count)>& reportLine) {
  TextFile source;
  source.openForReading(name, Location::OpenSource);
  TextFile copy;
  // Making the copy's name is part of creating the copy.
  const Text copyName = runStep(Location::OpenCopy, nullptr, [&] { return makeOutputName(name); });
  copy.openForWriting(copyName, Location::OpenCopy);
  // Storage reused from line to line: most lines are stripped straight out of the read block
  // into `kept`, which has room for the longest line from the start, so that none needs memory.
  Text spare;
  Text kept;
  runStep(Location::OpenCopy, nullptr, [&] { kept.reserve(TextFile::kMaxLineLength); });
  Count lines;
  while (!source.atEnd(Location::SourceAtEnd)) {
    const std::string_view line = source.readLine(spare, Location::ReadSource);
    ++lines;
    reportLine(lines);
    stripColourCodes(line, kept);
    copy.writeLine(kept, Location::WriteCopy);
  }
  source.close(Location::CloseSource);
  copy.close(Location::CloseCopy);
}

}  // namespace decolor

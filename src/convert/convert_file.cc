#include "convert/convert_file.h"

#include <string_view>

#include "base/run_error.h"
#include "convert/strip_colour_codes.h"
#include "convert/text_file.h"
#include "names/output_name.h"

namespace decolor {

void convertFile(const Text& name, const std::function<void(Count)>& reportLine) {
  TextFile source;
  source.openForReading(name, Location::OpenSource);
  TextFile copy;
  // Making the copy's name is part of creating the copy.
  const Text copyName = runStep(Location::OpenCopy, nullptr, [&] { return makeOutputName(name); });
  copy.openForWriting(copyName, Location::OpenCopy, &source);
  // Storage kept from line to line and file to file: most lines are stripped straight out of
  // the read block into the place they are written from, and a file's last line, whose LF may
  // wait in a next block, is assembled here without a new buffer for each file (some 280
  // instructions a file of a list run).
  static Text spare;
  Count lines;
  while (!source.atEnd(Location::SourceAtEnd)) {
    const std::string_view line = source.readLine(spare, Location::ReadSource);
    ++lines;
    reportLine(lines);
    copy.writeLine(stripColourCodes(line, copy.lineRoom()), Location::WriteCopy);
  }
  source.close(Location::CloseSource);
  copy.close(Location::CloseCopy);
}

}  // namespace decolor

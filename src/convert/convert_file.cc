#include "convert/convert_file.h"

#include <utility>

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
  copy.openForWriting(copyName, Location::OpenCopy, &source);
  Count lines;
  Text line;
  while (!source.atEnd(Location::SourceAtEnd)) {
    source.readLine(line, Location::ReadSource);
    ++lines;
    reportLine(lines);
    // A line without "@" comes back as it is, after the one search that finds none.
    line = stripColourCodes(std::move(line));
    copy.writeLine(line, Location::WriteCopy);
  }
  source.close(Location::CloseSource);
  copy.close(Location::CloseCopy);
}

}  // namespace decolor

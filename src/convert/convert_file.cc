#include "convert/convert_file.h"

#include "convert/output_name.h"
#include "convert/strip_colour_codes.h"
#include "convert/text_file.h"

namespace decolor {

void convertFile(const Text& name, const std::function<void(Count)>& reportLine) {
  TextFile source;
  source.openForReading(name, Location::OpenSource);
  TextFile copy;
  copy.openForWriting(makeOutputName(name), Location::OpenCopy);
  Count lines;
  while (!source.atEnd(Location::SourceAtEnd)) {
    Text line = source.readLine(Location::ReadSource);
    ++lines;
    reportLine(lines);
    if (line.find('@') != Text::npos) line = stripColourCodes(line);
    copy.writeLine(line, Location::WriteCopy);
  }
  source.close(Location::CloseSource);
  copy.close(Location::CloseCopy);
}

}  // namespace decolor

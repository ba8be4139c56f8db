#include "convert/convert_file.h"

#include <string_view>

#include "base/run_error.h"
#include "convert/strip_colour_codes.h"
#include "convert/text_file.h"
#include "names/output_name.h"
#include "platform/diagnostic.h"

namespace decolor {

void convertFile(Volume& volume, const Text& name, const std::function<void(Count)>& reportLine,
                 bool listed) {
  TextFile source;
  if (listed) {
    source.openListedForReading(volume, name, Location::OpenSource);
  } else {
    source.openForReading(volume, name, Location::OpenSource);
  }
  TextFile copy;
  // Making the copy's name is part of creating the copy.
  const Text copyName = runStep(Location::OpenCopy, nullptr, [&] { return makeOutputName(name); });
  copy.openForWriting(volume, copyName, Location::OpenCopy, &source);
  // Most lines are stripped straight out of the read block into the place they are written
  // from; a line not whole in the block (a file's last, whose LF may wait in a next block) is
  // assembled here.
  Text spare;
  Count lines;
  while (!source.atEnd(Location::SourceAtEnd)) {
    const std::string_view line = source.readLine(spare, Location::ReadSource);
    ++lines;
    reportLine(lines);
    copy.writeLine(stripColourCodes(line, copy.lineRoom()), Location::WriteCopy);
  }
  // Told after the run, as the copy of such a file goes wrong where the screen does not show it.
  if (source.heldBareLineFeed()) {
    runStep(Location::CloseSource, &name, [&] {
      volume.diagnostics().holdLine(
          "decolor: " + name +
          ": its lines end in LF only, so it was read as lines of up to 255 bytes "
          "and its copy may be wrong; convert it to CR LF first (unix2dos)");
    });
  }
  source.close(Location::CloseSource);
  copy.close(Location::CloseCopy);
}

}  // namespace decolor

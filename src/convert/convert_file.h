#pragma once

#include <functional>

#include "base/count.h"
#include "base/text.h"
#include "platform/volume.h"

namespace decolor {

/// Writes the cleaned copy of one display file under makeOutputName's name, line by line,
/// calling `reportLine` with the line counter for each line read, before it is written.
/// The source is opened first, so a missing one ends the run before any copy is touched; one that
/// a directory run's listing named (`listed`) is opened as the listing judged it
/// (HostFile::openListedForReading). Both are files of `volume`.
void convertFile(Volume& volume, const Text& name, const std::function<void(Count)>& reportLine,
                 bool listed = false);

}  // namespace decolor

#pragma once

#include <optional>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// Picks a file entry out of one line of the DIR listing by its fixed columns: the entry
/// text ("NAME.EXT", or "NAME." without extension) to write to the list, or nothing when the
/// line is no entry, names an empty file or has an excluded extension (EXE, COM, ZIP, ARC).
std::optional<Text> listingEntry(std::string_view line);

}  // namespace decolor

#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace decolor {

/// A name with the capitals DOS gives it, each part between "\" or "/" in its own encoding: a-z,
/// and the seven accented letters of the capitals table (ä ö ü é ñ å ç) as CP437 bytes in a part
/// that is no UTF-8, as their UTF-8 forms in a UTF-8 part; every other byte stays. The argument
/// takes these capitals, and names are compared without regard to case in this form.
std::string upperCaseName(std::string_view name);

/// The CP437 text the screen shows for a name: a UTF-8 name whose every character has a CP437
/// form as those CP437 bytes, any other name byte for byte.
Text screenName(const Text& name);

}  // namespace decolor

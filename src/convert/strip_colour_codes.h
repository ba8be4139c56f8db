#pragma once

#include <span>
#include <string_view>

namespace decolor {

/// The line with every Wildcat colour-code span removed: the "@" bytes pair up from the left as
/// opening and closing markers, and each pair goes together with what lies between; an "@"
/// left without a partner takes the rest of the line with it.
/// The kept bytes are copied into `room`, which holds at least as many bytes as the line, so
/// that a conversion strips each line without making a string of it; the result views them.
std::string_view stripColourCodes(std::string_view line, std::span<char> room);

}  // namespace decolor

/*
 * Cuts a host name into its non-empty parts, and trims one trailing dot from a part in place.
 */
#include "platform/name_parts.h"

namespace decolor {

std::vector<std::string> splitNameParts(const std::string& hostName) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one step past the end, which closes the last part as a separator would: "A/B" yields A at
  // 1 and B at 3.
  for (std::size_t at = 0; at <= hostName.size(); ++at) {
    if (at < hostName.size() && hostName[at] != '/' && hostName[at] != '\\') continue;
    if (at > start) parts.emplace_back(hostName, start, at - start);
    start = at + 1;
  }
  return parts;
}

bool dropEmptyExtension(std::string& part) {
  // Tested first: ".." would fail the next test, and "." would be left empty by the pop. The part
  // must not be empty, as back() needs a character.
  if (part == "." || part == "..") return true;
  if (part.ends_with("..")) return false;
  if (part.back() == '.') part.pop_back();
  return true;
}

}  // namespace decolor

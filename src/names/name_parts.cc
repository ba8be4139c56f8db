/*
 * Splits a host name into parts and settles the dots a part ends in; resolveDosName calls on them
 * in that order.
 */
#include "names/name_parts.h"

#include <string_view>

namespace decolor {

std::vector<std::string> splitNameParts(const std::string& hostName) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one past the end, so that the last part is stored too.
  for (std::size_t at = 0; at <= hostName.size(); ++at) {
    if (at < hostName.size() && hostName[at] != '/' && hostName[at] != '\\') continue;
    if (at > start) parts.emplace_back(hostName, start, at - start);
    start = at + 1;
  }
  return parts;
}

bool isDotEntry(std::string_view name) { return name == "." || name == ".."; }

bool dropEmptyExtension(std::string& part) {
  // As a view, like isDotEntry: every name of a run comes here.
  const std::string_view view = part;
  // Tested first, as ".." would fail the next check.
  if (isDotEntry(view)) return true;
  if (view.ends_with("..")) return false;
  // back() needs a non-empty part, which splitNameParts ensures.
  if (view.back() == '.') part.pop_back();
  return true;
}

}  // namespace decolor

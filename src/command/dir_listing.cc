#include "dir_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "base/upper_case.h"
#include "directory.h"

namespace decolor::command {
namespace {

// Bytes a DOS short name cannot hold; the dot is allowed once, as the separator.
constexpr const char* kNotInShortNames = "\"*+,/:;<=>?[\\]|";

struct ShortName {
  std::string name;
  std::string extension;
};

// The name in capitals when it fits DOS 8.3; names that don't are left out of the listing,
// since directory mode could neither read them back nor make copies of them.
std::optional<ShortName> shortName(const std::string& fileName) {
  if (fileName == "." || fileName == "..") return ShortName{fileName, ""};
  std::size_t dot = fileName.find('.');
  ShortName result{fileName.substr(0, dot),
                   dot == std::string::npos ? "" : fileName.substr(dot + 1)};
  if (result.name.empty() || result.name.size() > 8 || result.extension.size() > 3 ||
      result.extension.find('.') != std::string::npos) {
    return std::nullopt;
  }
  for (std::string* part : {&result.name, &result.extension}) {
    for (char& c : *part) {
      if (c <= ' ' || c > '~' || std::strchr(kNotInShortNames, c) != nullptr) return std::nullopt;
      c = upperCaseAsciiByte(c);
    }
  }
  return result;
}

// Name in columns 1-8, extension in 10-12, the size's last digit (or "<DIR>") by column 21,
// then the date and time of the last change.
std::string entryLine(const ShortName& shortName, const DirectoryEntry& entry) {
  char size[24];
  if (entry.isDirectory) {
    std::snprintf(size, sizeof size, "%9s", "<DIR>");
  } else {
    std::snprintf(size, sizeof size, "%9llu", static_cast<unsigned long long>(entry.size));
  }
  const std::tm changed = localTimeOf(entry.changed);
  int hour = changed.tm_hour % 12 == 0 ? 12 : changed.tm_hour % 12;
  char line[96];
  std::snprintf(line, sizeof line, "%-8s %-3s%s %02d-%02d-%02d  %2d:%02d%c", shortName.name.c_str(),
                shortName.extension.c_str(), size, changed.tm_mon + 1, changed.tm_mday,
                changed.tm_year % 100, hour, changed.tm_min, changed.tm_hour < 12 ? 'a' : 'p');
  return line;
}

}  // namespace

std::vector<std::string> dirListing(const std::string& shownName) {
  std::vector<std::string> entries;
  for (const DirectoryEntry& entry : currentDirectoryEntries(shownName)) {
    if (const std::optional<ShortName> name = shortName(entry.name)) {
      entries.push_back(entryLine(*name, entry));
    }
  }
  std::sort(entries.begin(), entries.end());

  const unsigned long long freeBytes = freeBytesHere();
  std::vector<std::string> lines = {" Directory of " + shownName, ""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  char summary[64];
  std::snprintf(summary, sizeof summary, " %8zu File(s) %12llu bytes free", entries.size(),
                freeBytes);
  lines.push_back(summary);
  return lines;
}

}  // namespace decolor::command

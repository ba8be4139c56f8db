#include "command/dir_listing.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "command/directory.h"
#include "platform/name_form.h"

namespace decolor::command {
namespace {

// The longest line directory mode reads whole, and the byte that ends its data.
constexpr std::size_t kLongestLine = 255;
constexpr char kEndOfData = '\x1a';

// Bytes a DOS short name cannot hold; the dot is allowed once, as the separator.
constexpr const char* kNotInShortNames = "\"*+,/:;<=>?[\\]|";

struct ShortName {
  std::string name;
  std::string extension;
};

// The name in capitals when it fits DOS 8.3; names that don't are left out of the listing,
// since directory mode could neither read them back nor make copies of them. DOS names hold the
// bytes 80h-FFh too (CP437 letters from a DOS disk): the capitals are decolor's own, in the
// name's own encoding, which keep every byte's place in the columns.
std::optional<ShortName> shortName(const std::string& fileName) {
  if (fileName == "." || fileName == "..") return ShortName{fileName, ""};
  const std::string upper = upperCaseName(fileName);
  std::size_t dot = upper.find('.');
  ShortName result{upper.substr(0, dot), dot == std::string::npos ? "" : upper.substr(dot + 1)};
  if (result.name.empty() || result.name.size() > 8 || result.extension.size() > 3 ||
      result.extension.find('.') != std::string::npos) {
    return std::nullopt;
  }
  for (const std::string* part : {&result.name, &result.extension}) {
    for (const char c : *part) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte <= ' ' || byte == 0x7F || std::strchr(kNotInShortNames, c) != nullptr) {
        return std::nullopt;
      }
    }
  }
  return result;
}

// `value` right-aligned in `width` columns after `pad` bytes, as printf's %*d and %0*d give it
// for the widths used here: a listing of thousands of entries spent most of its time in printf.
void appendRight(std::string& line, long long value, std::size_t width, char pad) {
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) line.append(width - length, pad);
  line.append(digits, length);
}

// Name in columns 1-8, extension in 10-12, the size's last digit (or "<DIR>") by column 21,
// then the date and time of the last change.
std::string entryLine(const ShortName& shortName, const DirectoryEntry& entry) {
  std::string line = shortName.name;
  line.resize(8, ' ');
  line.append(" ").append(shortName.extension).resize(12, ' ');
  if (entry.isDirectory) {
    line.append("    <DIR>");
  } else {
    appendRight(line, static_cast<long long>(entry.size), 9, ' ');
  }
  const std::tm changed = localTimeOf(entry.changed);
  line.push_back(' ');
  appendRight(line, changed.tm_mon + 1, 2, '0');
  line.push_back('-');
  appendRight(line, changed.tm_mday, 2, '0');
  line.push_back('-');
  appendRight(line, changed.tm_year % 100, 2, '0');
  line.append("  ");
  appendRight(line, changed.tm_hour % 12 == 0 ? 12 : changed.tm_hour % 12, 2, ' ');
  line.push_back(':');
  appendRight(line, changed.tm_min, 2, '0');
  line.push_back(changed.tm_hour < 12 ? 'a' : 'p');
  return line;
}

// A hidden dot-file, never a display file: whatever it is, it stays out unsaid, as ls hides it.
bool isHidden(const std::string& name) {
  return name != "." && name != ".." && name.starts_with('.');
}

// Why an entry stays out of the listing: "" for one that is no file to convert and goes unsaid
// (a hidden dot-file, a sub-directory whose name DOS could not hold); nothing when it is listed.
std::optional<std::string> whyNotListed(const DirectoryEntry& entry) {
  if (isHidden(entry.name)) return "";
  const std::optional<ShortName> name = shortName(entry.name);
  if (!name) return entry.isDirectory ? "" : "not a DOS 8.3 name";
  if (entry.isDirectory) return std::nullopt;
  // The entry directory mode will write for this line, and what decolor opens for it.
  const std::string other = otherEntryOpenedFor(name->name + "." + name->extension, entry.name);
  if (other.empty()) return std::nullopt;
  if (entry.name.ends_with('.')) return "a name ending in a dot, which a DOS name drops";
  return "a case twin: its DOS name opens " + other;
}

// The header line, whole whatever the path: no byte in it ends or splits a listing line, and a
// path too long for one line keeps its end, which tells the directory best.
std::string header(const std::string& path) {
  const std::string lead = " Directory of ";
  std::string shown = path;
  const std::size_t room = kLongestLine - lead.size();
  if (shown.size() > room) {
    std::size_t from = shown.size() - (room - 3);
    // Not within a UTF-8 character.
    while (from < shown.size() && (static_cast<unsigned char>(shown[from]) & 0xC0) == 0x80) ++from;
    shown = "..." + shown.substr(from);
  }
  for (char& byte : shown) {
    if (byte == '\r' || byte == '\n' || byte == kEndOfData) byte = '?';
  }
  return lead + shown;
}

}  // namespace

DirListing dirListing(const std::string& shownName) {
  DirectoryContents contents = currentDirectoryContents(shownName);
  DirListing listing;
  for (const LeftOutEntry& entry : contents.leftOut) {
    if (!isHidden(entry.name))
      listing.leftOut.push_back(entry.name + ": left out, " + entry.reason);
  }
  std::vector<std::string> entries;
  for (const DirectoryEntry& entry : contents.entries) {
    if (const std::optional<std::string> whyNot = whyNotListed(entry)) {
      if (!whyNot->empty()) listing.leftOut.push_back(entry.name + ": left out, " + *whyNot);
    } else {
      entries.push_back(entryLine(*shortName(entry.name), entry));
    }
  }
  std::sort(entries.begin(), entries.end());
  std::sort(listing.leftOut.begin(), listing.leftOut.end());

  const unsigned long long freeBytes = freeBytesHere();
  listing.lines = {header(shownName), ""};
  listing.lines.insert(listing.lines.end(), entries.begin(), entries.end());
  char summary[64];
  std::snprintf(summary, sizeof summary, " %8zu File(s) %12llu bytes free", entries.size(),
                freeBytes);
  listing.lines.push_back(summary);
  return listing;
}

}  // namespace decolor::command

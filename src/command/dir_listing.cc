#include "command/dir_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

#include "command/directory.h"
#include "names/name_form.h"
#include "names/name_parts.h"

namespace decolor::command {
namespace {

// The longest line directory mode reads whole, and the byte that ends its data.
constexpr std::size_t kLongestLine = 255;
constexpr char kEndOfData = '\x1a';
constexpr std::string_view kLineEnd = "\r\n";
// The length of an entry line, with a size below 1 GB.
constexpr std::size_t kUsualLineLength = 38;

// The bytes a DOS short name can hold: no control byte, blank or DEL, none of "\"*+,/:;<=>?[\]|",
// and no dot but the one that separates name and extension.
constexpr std::array<bool, 256> kShortNameBytes = [] {
  std::array<bool, 256> allowed{};
  for (std::size_t byte = '!'; byte < allowed.size(); ++byte) allowed[byte] = byte != 0x7F;
  for (const char byte : std::string_view("\"*+,./:;<=>?[\\]|")) {
    allowed[static_cast<unsigned char>(byte)] = false;
  }
  return allowed;
}();

// A name that fits DOS 8.3, in capitals.
struct ShortName {
  std::string capitals;    // the whole name, upper-cased
  std::size_t nameLength;  // where its dot is, or its length when it has none

  std::string_view name() const { return std::string_view(capitals).substr(0, nameLength); }
  std::string_view extension() const {
    return nameLength < capitals.size() ? std::string_view(capitals).substr(nameLength + 1)
                                        : std::string_view();
  }
  // The name as a line of the list gives it to directory mode: with its dot always.
  std::string dosName() const { return nameLength < capitals.size() ? capitals : capitals + "."; }
};

// The name in capitals when it fits DOS 8.3; names that don't are left out of the listing,
// since directory mode could neither read them back nor make copies of them. DOS names hold the
// bytes 80h-FFh too (CP437 letters from a DOS disk): the capitals are decolor's own, in the
// name's own encoding, which keep every byte's place in the columns.
std::optional<ShortName> shortName(const std::string& fileName) {
  if (isDotEntry(fileName)) return ShortName{fileName, fileName.size()};
  ShortName result{upperCaseName(fileName), 0};
  const std::string& capitals = result.capitals;
  result.nameLength = std::min(capitals.find('.'), capitals.size());
  const std::size_t extensionLength =
      capitals.size() - std::min(result.nameLength + 1, capitals.size());
  if (result.nameLength == 0 || result.nameLength > 8 || extensionLength > 3) return std::nullopt;
  for (std::size_t at = 0; at < capitals.size(); ++at) {
    if (at != result.nameLength && !kShortNameBytes[static_cast<unsigned char>(capitals[at])]) {
      return std::nullopt;
    }
  }
  return result;
}

// `value` right-aligned in `width` columns from `at`, after `pad` bytes, as printf's %*d and
// %0*d give it for the widths used here; the end of what was written.
char* putRight(char* at, long long value, std::size_t width, char pad) {
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) at = std::fill_n(at, width - length, pad);
  return std::copy_n(digits, length, at);
}

// The date and time columns of an entry, " MM-DD-YY  hh:mmA", by the time of its last change
// (`time`), in local time; the end of what was written.
char* putChangeTime(char* at, std::time_t time) {
  const std::tm local = localTimeOf(time);
  *at++ = ' ';
  at = putRight(at, local.tm_mon + 1, 2, '0');
  *at++ = '-';
  at = putRight(at, local.tm_mday, 2, '0');
  *at++ = '-';
  at = putRight(at, local.tm_year % 100, 2, '0');  // "-1" for a year before 1900
  at = std::fill_n(at, 2, ' ');
  at = putRight(at, local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, 2, ' ');
  *at++ = ':';
  at = putRight(at, local.tm_min, 2, '0');
  *at++ = local.tm_hour < 12 ? 'a' : 'p';
  return at;
}

// Appends the entry's line: name in columns 1-8, extension in 10-12, the size's last digit (or
// "<DIR>") in column 21, then the date and time of the last change. It is made in place: a
// listing of thousands of entries spent most of its time making strings.
void appendEntryLine(std::string& lines, const ShortName& name, const DirectoryEntry& entry) {
  char line[64];  // 12 columns, a size of up to 20 digits, the date and time
  std::fill_n(line, 21, ' ');
  std::copy(name.name().begin(), name.name().end(), line);
  std::copy(name.extension().begin(), name.extension().end(), line + 9);
  char* end = line + 21;
  if (entry.isDirectory) {
    std::copy_n("<DIR>", 5, end - 5);
  } else {
    end = putRight(line + 12, static_cast<long long>(entry.size), 9, ' ');
  }
  end = putChangeTime(end, entry.changed);
  lines.append(line, static_cast<std::size_t>(end - line));
}

// A hidden dot-file, never a display file: whatever it is, it stays out unsaid, as ls hides it.
bool isHidden(const std::string& name) { return name.starts_with('.') && !isDotEntry(name); }

// Why an entry whose 8.3 form is `name` (none when it has none) stays out of the listing: "" for
// one that is no file to convert and goes unsaid (a sub-directory whose name DOS could not
// hold); nothing when it is listed.
std::optional<std::string> whyNotListed(Volume& volume, const DirectoryEntry& entry,
                                        const std::optional<ShortName>& name) {
  if (!name) return entry.isDirectory ? "" : "not a DOS 8.3 name";
  if (entry.isDirectory) return std::nullopt;
  // What decolor opens for the line that directory mode will write for this entry.
  const std::string other = otherEntryOpenedFor(volume, name->dosName(), entry.name);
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

DirListing dirListing(Volume& volume, const std::string& shownName,
                      const std::function<std::optional<std::string>()>& openOutput) {
  const DirectoryContents contents = currentDirectoryContents(volume, shownName, openOutput);
  DirListing listing;
  for (const LeftOutEntry& entry : contents.leftOut) {
    if (!isHidden(entry.name))
      listing.leftOut.push_back(entry.name + ": left out, " + entry.reason);
  }
  // The entry lines one after another, in the host's order, and where each ends.
  std::string entryLines;
  std::vector<std::size_t> entryEnds;
  entryLines.reserve(contents.entries.size() * kUsualLineLength);
  entryEnds.reserve(contents.entries.size());
  for (const DirectoryEntry& entry : contents.entries) {
    if (isHidden(entry.name)) continue;
    const std::optional<ShortName> name = shortName(entry.name);
    if (const std::optional<std::string> whyNot = whyNotListed(volume, entry, name)) {
      if (!whyNot->empty()) listing.leftOut.push_back(entry.name + ": left out, " + *whyNot);
    } else {
      appendEntryLine(entryLines, *name, entry);
      entryEnds.push_back(entryLines.size());
    }
  }
  std::vector<std::string_view> sorted;
  sorted.reserve(entryEnds.size());
  for (std::size_t start = 0; const std::size_t end : entryEnds) {
    sorted.push_back(std::string_view(entryLines).substr(start, end - start));
    start = end;
  }
  std::sort(sorted.begin(), sorted.end());
  std::sort(listing.leftOut.begin(), listing.leftOut.end());

  std::string& text = listing.text;
  text.reserve(entryLines.size() + sorted.size() * kLineEnd.size() + 2 * kLongestLine);
  text.append(header(shownName)).append(kLineEnd).append(kLineEnd);
  for (const std::string_view line : sorted) text.append(line).append(kLineEnd);
  char summary[64];
  std::snprintf(summary, sizeof summary, " %8zu File(s) %12llu bytes free", sorted.size(),
                static_cast<unsigned long long>(freeBytesHere()));
  text.append(summary).append(kLineEnd);
  return listing;
}

}  // namespace decolor::command

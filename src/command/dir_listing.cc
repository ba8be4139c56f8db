#include "dir_listing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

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
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

// Name in columns 1-8, extension in 10-12, the size's last digit (or "<DIR>") by column 21,
// then the date and time of the last change.
std::string entryLine(const ShortName& shortName, const std::filesystem::file_status& status,
                      std::uintmax_t size, std::filesystem::file_time_type written) {
  char sizeField[16];
  if (std::filesystem::is_directory(status)) {
    std::snprintf(sizeField, sizeof sizeField, "%9s", "<DIR>");
  } else {
    std::snprintf(sizeField, sizeof sizeField, "%9llu", static_cast<unsigned long long>(size));
  }
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(
          std::chrono::file_clock::to_sys(written)));
  // One thread only: the C library's shared result is safe here.
  const std::tm changed = *std::localtime(&seconds);
  int hour = changed.tm_hour % 12 == 0 ? 12 : changed.tm_hour % 12;
  char line[96];
  std::snprintf(line, sizeof line, "%-8s %-3s%s %02d-%02d-%02d  %2d:%02d%c", shortName.name.c_str(),
                shortName.extension.c_str(), sizeField, changed.tm_mon + 1, changed.tm_mday,
                changed.tm_year % 100, hour, changed.tm_min, changed.tm_hour < 12 ? 'a' : 'p');
  return line;
}

// The entry of a file or sub-directory; nothing for anything else. The status follows links, so
// a link to a regular file is listed as that file; FIFOs, sockets and devices stay out so that
// nothing can block the reader of the list.
std::optional<std::string> entryOf(const std::string& shownName,
                                   const std::filesystem::path& path) {
  std::optional<ShortName> name = shortName(shownName);
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(path, failed);
  if (!name || failed ||
      !(std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status))) {
    return std::nullopt;
  }
  const std::uintmax_t size =
      std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, failed) : 0;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, failed);
  if (failed) return std::nullopt;
  return entryLine(*name, status, size, written);
}

}  // namespace

std::vector<std::string> dirListing(const std::string& directory) {
  const std::filesystem::path path(directory);
  std::vector<std::string> entries;
  for (const char* own : {".", ".."}) {
    if (std::optional<std::string> entry = entryOf(own, path / own)) entries.push_back(*entry);
  }
  for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(path)) {
    const std::u8string fileName = file.path().filename().u8string();
    if (std::optional<std::string> entry =
            entryOf(std::string(fileName.begin(), fileName.end()), file.path())) {
      entries.push_back(*entry);
    }
  }
  std::sort(entries.begin(), entries.end());

  std::error_code unknown;
  const unsigned long long freeBytes = std::filesystem::space(path, unknown).available;
  std::vector<std::string> lines = {" Directory of " + directory, ""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  char summary[64];
  std::snprintf(summary, sizeof summary, " %8zu File(s) %12llu bytes free", entries.size(),
                unknown ? 0ULL : freeBytes);
  lines.push_back(summary);
  return lines;
}

}  // namespace decolor::command

#include "dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "numbered_failure.h"

#include "base/upper_case.h"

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
std::string entryLine(const ShortName& shortName, const struct stat& status) {
  char size[16];
  if (S_ISDIR(status.st_mode)) {
    std::snprintf(size, sizeof size, "%9s", "<DIR>");
  } else {
    std::snprintf(size, sizeof size, "%9lld", static_cast<long long>(status.st_size));
  }
  struct tm changed {};
  localtime_r(&status.st_mtime, &changed);
  int hour = changed.tm_hour % 12 == 0 ? 12 : changed.tm_hour % 12;
  char line[96];
  std::snprintf(line, sizeof line, "%-8s %-3s%s %02d-%02d-%02d  %2d:%02d%c", shortName.name.c_str(),
                shortName.extension.c_str(), size, changed.tm_mon + 1, changed.tm_mday,
                changed.tm_year % 100, hour, changed.tm_min, changed.tm_hour < 12 ? 'a' : 'p');
  return line;
}

}  // namespace

std::vector<std::string> dirListing(const std::string& shownName) {
  // Read through "." rather than a path, which may be longer than the system takes.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir("."), closedir);
  if (!dir) throw hostFailure(HostCall::Open, shownName, ".");
  std::vector<std::string> entries;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) throw hostFailure(HostCall::Read, shownName, ".");
      break;
    }
    std::optional<ShortName> name = shortName(entry->d_name);
    if (!name) continue;
    // stat follows links, so a link to a regular file is listed as that file; FIFOs, sockets
    // and devices stay out so that nothing can block the reader of the list. An entry gone
    // since it was read, or a link that leads nowhere, is no file to list.
    struct stat status {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &status, 0) != 0) {
      if (errno == ENOENT || errno == ELOOP) continue;
      throw hostFailure(HostCall::Open, entry->d_name, entry->d_name);
    }
    if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) {
      entries.push_back(entryLine(*name, status));
    }
  }
  std::sort(entries.begin(), entries.end());

  struct statvfs disk {};
  unsigned long long freeBytes = 0;
  if (statvfs(".", &disk) == 0) {
    freeBytes = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  }
  std::vector<std::string> lines = {" Directory of " + shownName, ""};
  lines.insert(lines.end(), entries.begin(), entries.end());
  char summary[64];
  std::snprintf(summary, sizeof summary, " %8zu File(s) %12llu bytes free", entries.size(),
                freeBytes);
  lines.push_back(summary);
  return lines;
}

}  // namespace decolor::command

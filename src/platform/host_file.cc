/*
 * Does the part of HostFile that needs no system call of its own: the openings for reading differ
 * only in what they pass to openReadOnly, and a line goes out through write.
 */
#include "platform/host_file.h"

#include <string>
#include <utility>

namespace decolor {

// Runs before the member handle_ is destroyed, and so closed, while its value still names this
// file.
HostFile::~HostFile() { forgetOpenFile(); }

HostFile& HostFile::operator=(HostFile&& other) noexcept {
  if (this != &other) {
    // Must come first: the next line closes the old handle, and volume_ still points to the old
    // volume.
    forgetOpenFile();
    handle_ = std::move(other.handle_);
    volume_ = other.volume_;
  }
  return *this;
}

HostFile HostFile::openForReading(Volume& volume, const Text& name, Reach reach) {
  return openReadOnly(volume, name, reach, nullptr, false);
}

HostFile HostFile::openListedForReading(Volume& volume, const Text& name) {
  return openReadOnly(volume, name, Reach::Anywhere, nullptr, true);
}

HostFile HostFile::openWrittenForReading(Volume& volume, const Text& name,
                                         const FileIdentity& written) {
  return openReadOnly(volume, name, Reach::Inside, &written, false);
}

HostFile HostFile::openForWriting(Volume& volume, const Text& name, const HostFile* copyOf) {
  Text capitals = name;
  const bool ascii = upperCaseAsciiInPlace(capitals);
  return openForWriting(volume, CasedName{capitals, ascii}, copyOf);
}

void HostFile::writeLine(std::string_view text) {
  // One write of one piece: the kernel takes it for less than the same bytes gathered by writev.
  std::string line;
  // Room for CR LF too: a text of 3 bytes makes a line of 5.
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  write(line);
}

}  // namespace decolor

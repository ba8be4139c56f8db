#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "names/dos_name.h"
#include "names/upper_case.h"
#include "platform/host_handle.h"
#include "platform/volume.h"

namespace decolor {

/// Prepares the process for the file services: a file-size limit must end a write with error 61,
/// not kill the program. Called once at start.
void startFileServices();

/// Which file an open file is on its host (device and inode, or volume and file index), so that
/// a file the run wrote can be told from anything put in its place since.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// One open file of the host, named by DOS rules (see resolveDosName) in the run's Volume, which
/// outlives it: read in blocks, or written a line at a time straight to the file system. Every
/// failure raises a RunError, which the caller's step places.
class HostFile {
 public:
  /// A file that is not open. A file still open when its object ends is closed, ignoring
  /// failures: the run is ending anyway.
  HostFile() = default;
  ~HostFile();
  HostFile(HostFile&&) noexcept = default;
  HostFile& operator=(HostFile&& other) noexcept;

  /// Opens an existing regular file for reading; it stays unchanged. A directory or any other
  /// kind of file is refused (75), and nothing waits on a FIFO or device. A scratch file of the
  /// run's own is read only Reach::Inside: a link to it (symbolic or hard), or on the way, is
  /// refused (75).
  static HostFile openForReading(Volume& volume, const Text& name, Reach reach = Reach::Anywhere);

  /// Opens for reading a file that a directory run's listing named, as openForReading does, but
  /// through a symbolic link only as the listing judged it, now that it is opened: the link must
  /// be the running user's, root's, or of the owner of the file it leads to (else 75).
  static HostFile openListedForReading(Volume& volume, const Text& name);

  /// Opens for reading, Reach::Inside, a scratch file this run wrote: anything else now in its
  /// place (renamed over it, a link) is refused (75), so the run reads back its own data.
  static HostFile openWrittenForReading(Volume& volume, const Text& name,
                                        const FileIdentity& written);

  /// Creates the file, or empties an existing one, for writing, inside the working directory
  /// (Reach::Inside). Refused with 75, before anything is emptied: a symbolic link or a mount
  /// point at the end or on the way, a file with another name (a hard link), a directory or other
  /// non-regular file, a file without write permission bits (read-only, even for root), and a
  /// file this run holds open for reading. The copy of `copyOf` (open for reading) may be read by
  /// no more users than its source; any other file is the user's alone. A bit that an existing
  /// file must lose goes before it is emptied.
  static HostFile openForWriting(Volume& volume, const Text& name,
                                 const HostFile* copyOf = nullptr);
  /// openForWriting for a name cased already, whose capitals its caller shows: not cased again.
  static HostFile openForWriting(Volume& volume, CasedName name, const HostFile* copyOf = nullptr);

  /// Which file this is, for openWrittenForReading.
  FileIdentity identity() const;

  /// Gives a file open for writing a modification time that no write gives it now (the first
  /// second of 1980, the oldest DOS time), so that isUnwritten can tell later whether anyone has
  /// written or emptied it since.
  void markUnwritten();

  /// Whether the file still has the time markUnwritten gave it: no one has written or emptied it.
  bool isUnwritten() const;

  /// Whether the file is open.
  bool isOpen() const { return handle_.isOpen(); }

  /// Reads up to `size` bytes into `buffer`; 0 means the end of the file.
  std::size_t readBlock(char* buffer, std::size_t size);

  /// Writes `bytes` in one call, unbuffered; when fewer bytes are written than given, what fit
  /// stays in the file and the disk is full (61).
  void write(std::string_view bytes);

  /// Writes `text` and CR LF in one call (see write).
  void writeLine(std::string_view text);

  /// Closes the file; a file that is not open is left alone.
  void close();

 private:
  HostFile(Volume& volume, HostHandle handle) : handle_(std::move(handle)), volume_(&volume) {}
  /// The work of the openings for reading; `written`, when given, is the only file accepted, and
  /// `listed` judges a symbolic link as a directory run's listing does.
  static HostFile openReadOnly(Volume& volume, const Text& name, Reach reach,
                               const FileIdentity* written, bool listed);
  /// Takes an open file off what its volume keeps of the files open, before it is closed: its
  /// handle's number may then be another file's.
  void forgetOpenFile() noexcept;

  HostHandle handle_;
  Volume* volume_ = nullptr;
};

/// Whether a file other than a directory has exactly this name (which needs no read permission
/// on its directory), or has it by DOS rules as a file to read is: a word that is a switch
/// (--help) is one only when no file is named so.
bool fileExists(Volume& volume, const Text& name);

/// Deletes one named file inside the working directory (Reach::Inside) by DOS rules: missing
/// 53, missing directory 76; a link or mount point on the way, a directory, a file with another
/// name (a hard link), a file without write permission bits, or one the host will not remove is
/// refused with 75. A symbolic link of that name goes itself.
void deleteFile(Volume& volume, const Text& name);

}  // namespace decolor

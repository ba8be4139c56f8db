/*
 * Maps each reason for refusing a file to fixed words and joins them to the one error number they
 * share; the error is returned, not thrown here.
 */
#include "platform/refusal.h"

#include <string_view>

namespace decolor {
namespace {

// The views point at string literals, which last as long as the program, so the result never
// dangles.
std::string_view wordsFor(Refusal why) {
  // Without a default label, a compiler that checks enum switches can warn when a new reason has
  // no words here.
  switch (why) {
    case Refusal::Permissions: return "permission denied";
    case Refusal::NotAFile: return "not a regular file";
    case Refusal::Directory: return "a directory";
    case Refusal::ReadOnly: return "a read-only file";
    case Refusal::OtherName: return "a hard link: the file has another name too";
    case Refusal::MountPoint: return "a mount point";
    case Refusal::Link: return "a symbolic link, which the run never follows to a file of its own";
    case Refusal::BeingRead: return "the file this run is reading";
    case Refusal::NotWrittenList: return "not the file this run made";
    case Refusal::AnotherUsers: return "another user's file";
    case Refusal::UnreadableDirectory:
      return "the directory could not be read to match the name's letters";
    case Refusal::Replaced: return "replaced by another file while the run opened it";
  }
  return "refused";  // not reached: every reason has its words above
}

}  // namespace

// Only the words tell the reasons apart: Refusal::ReadOnly gives AccessRefused with "a read-only
// file".
RunError refusal(Refusal why) { return failureBecause(ErrorNumber::AccessRefused, wordsFor(why)); }

}  // namespace decolor

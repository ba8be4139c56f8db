#include "platform/access_acl-linux.h"

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace decolor {
namespace {

constexpr const char* kAccessAclName = "system.posix_acl_access";
constexpr mode_t kAllBits = 07;

// The attribute is little-endian, as the kernel keeps it.
std::uint32_t littleEndian(const unsigned char* bytes, int size) {
  std::uint32_t value = 0;
  for (int index = size - 1; index >= 0; --index) value = (value << 8) | bytes[index];
  return value;
}

// The attribute's bytes; empty when the file has none or its file system keeps no ACLs.
bool readAttribute(int descriptor, std::vector<unsigned char>& bytes) {
  for (;;) {
    const ssize_t size = ::fgetxattr(descriptor, kAccessAclName, nullptr, 0);
    if (size < 0) {
      bytes.clear();
      return errno == ENODATA || errno == EOPNOTSUPP;
    }
    bytes.resize(static_cast<std::size_t>(size));
    const ssize_t read = ::fgetxattr(descriptor, kAccessAclName, bytes.data(), bytes.size());
    if (read >= 0) {
      bytes.resize(static_cast<std::size_t>(read));
      return true;
    }
    // Grown since it was measured: measured again.
    if (errno != ERANGE) return false;
  }
}

}  // namespace

bool readAccessAcl(int descriptor, mode_t mode, AccessAcl& acl) {
  acl = {false, mode};
  std::vector<unsigned char> bytes;
  if (!readAttribute(descriptor, bytes)) return false;
  constexpr std::size_t kHeader = sizeof(posix_acl_xattr_header);
  constexpr std::size_t kEntry = sizeof(posix_acl_xattr_entry);
  if (bytes.empty()) return true;
  if (bytes.size() < kHeader || (bytes.size() - kHeader) % kEntry != 0 ||
      littleEndian(bytes.data(), 4) != POSIX_ACL_XATTR_VERSION) {
    errno = EINVAL;
    return false;
  }
  mode_t mask = kAllBits;
  mode_t owningGroup = (mode >> 3) & kAllBits;
  mode_t other = mode & kAllBits;
  // What each named user, and each named group, gets before the mask; all where there is none.
  mode_t everyUser = kAllBits;
  mode_t everyGroup = kAllBits;
  bool namedUser = false;
  bool namedGroup = false;
  for (std::size_t at = kHeader; at < bytes.size(); at += kEntry) {
    const std::uint32_t tag = littleEndian(bytes.data() + at, 2);
    const mode_t permission = littleEndian(bytes.data() + at + 2, 2) & kAllBits;
    if (tag == ACL_USER || tag == ACL_GROUP || tag == ACL_MASK) acl.extended = true;
    if (tag == ACL_USER) {
      everyUser &= permission;
      namedUser = true;
    }
    if (tag == ACL_GROUP) {
      everyGroup &= permission;
      namedGroup = true;
    }
    if (tag == ACL_MASK) mask = permission;
    if (tag == ACL_GROUP_OBJ) owningGroup = permission;
    if (tag == ACL_OTHER) other = permission;
  }
  if (!acl.extended) return true;
  // The mask bounds every entry of the group class: named users, the owning group, named groups.
  const mode_t namedUsers = namedUser ? everyUser & mask : kAllBits;
  const mode_t namedGroups = namedGroup ? everyGroup & mask : kAllBits;
  const mode_t group = owningGroup & mask & namedUsers;
  const mode_t others = other & namedUsers & namedGroups;
  acl.limitedMode = (mode & ~static_cast<mode_t>(077)) | (group << 3) | others;
  return true;
}

bool hasDefaultAcl(const char* path) {
  return ::getxattr(path, "system.posix_acl_default", nullptr, 0) >= 0 ||
         (errno != ENODATA && errno != EOPNOTSUPP);
}

bool dropAccessAcl(int descriptor) {
  return ::fremovexattr(descriptor, kAccessAclName) == 0 || errno == ENODATA || errno == EOPNOTSUPP;
}

}  // namespace decolor

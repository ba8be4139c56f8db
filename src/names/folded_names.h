#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "names/upper_case.h"

namespace decolor {

/// A name in the form names are matched in without regard to case (upperCaseName), with its hash:
/// made once for a look-up and for the addition that may follow it.
class FoldedKey {
 public:
  /// The key of `name`.
  explicit FoldedKey(std::string_view name);
  /// The key of a name cased already: an ASCII one's capitals are its folded form as they are.
  explicit FoldedKey(CasedName name);

  /// The name in capitals, as upperCaseName gives it.
  std::string_view folded() const { return folded_; }
  /// Where in a table the name is looked for first.
  std::uint32_t hash() const { return hash_; }

 private:
  std::string folded_;
  std::uint32_t hash_ = 0;
};

/// The names of one directory, kept so that an entry can be found without regard to case without
/// listing the directory again: for each folded form, the name on disk, the lowest in byte order
/// of those that fold alike. The names lie packed in one block with a table of their places, and
/// no name takes memory of its own: a directory of 10,000 display files and their copies is kept
/// in a quarter of the memory a map of strings took, with no heap block for each name.
class FoldedNames {
 public:
  /// The name on disk kept for `key`, valid until the next addition; nothing when none is kept.
  std::optional<std::string_view> find(const FoldedKey& key) const;
  /// Keeps `name` under `key`, its key; a name already kept under it stays when it is the lower.
  void add(const FoldedKey& key, std::string_view name);
  /// Keeps `name`, folded here.
  void add(std::string_view name) { add(FoldedKey(name), name); }
  /// How many folded forms are kept.
  std::size_t size() const { return count_; }

 private:
  /// A place of the table: where a kept name lies in bytes_, and its key's hash. A kept name is
  /// the size of its folded form and that of its name on disk (0 when the two are the same, as
  /// in most directories, whose names are in capitals already), two bytes each, then the folded
  /// form and the name on disk when it differs.
  struct Slot {
    std::uint32_t at = kEmpty;
    std::uint32_t hash = 0;
  };
  static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};

  std::string_view foldedAt(std::uint32_t at) const;
  std::string_view diskNameAt(std::uint32_t at) const;
  /// The slot that holds `key`, or the empty slot where it belongs.
  std::size_t slotOf(const FoldedKey& key) const;
  /// Doubles the slots, when the next addition would fill more than three quarters of them.
  void makeRoomForOneMore();

  std::string bytes_;
  /// Open addressing, from the slot the hash picks on; a power of two of them.
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace decolor

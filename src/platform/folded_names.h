#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace decolor {

/// A name in the form names are matched in without regard to case (upperCaseName), with its hash:
/// made once for a look-up and for the addition that may follow it.
class FoldedKey {
 public:
  /// The key of no name yet, to assign later.
  FoldedKey() = default;
  /// The key of `name`.
  explicit FoldedKey(std::string_view name) { assign(name); }

  /// Makes this the key of `name`.
  void assign(std::string_view name);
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
/// in well under half the memory a map of strings took, with no heap block for each name.
class FoldedNames {
 public:
  /// The name on disk kept for `key`, valid until the next addition; nothing when none is kept.
  std::optional<std::string_view> find(const FoldedKey& key) const;
  /// Keeps `name` under `key`, its key; a name already kept under it stays when it is the lower.
  void add(const FoldedKey& key, std::string_view name);
  /// Keeps `name`, folded here.
  void add(std::string_view name) { add(FoldedKey(name), name); }
  /// How many folded forms are kept.
  std::size_t size() const { return entries_.size(); }

 private:
  /// One kept name: where its folded form lies in bytes_, the name on disk after it when the two
  /// differ (in most directories the names are in capitals already).
  struct Entry {
    std::uint32_t at;
    std::uint32_t hash;
    std::uint16_t foldedSize;
    std::uint16_t diskSize;  ///< 0: the name on disk is its folded form
  };

  std::string_view foldedOf(const Entry& entry) const {
    return {bytes_.data() + entry.at, entry.foldedSize};
  }
  std::string_view diskNameOf(const Entry& entry) const;
  /// The slot that holds `key`'s entry, or the empty slot where it belongs.
  std::size_t slotOf(const FoldedKey& key) const;
  /// Doubles the slots, when the next addition would fill more than three quarters of them.
  void makeRoomForOneMore();

  std::string bytes_;
  std::vector<Entry> entries_;
  /// Open addressing over entries_: an entry's index + 1, 0 for an empty slot; a power of two.
  std::vector<std::uint32_t> slots_;
};

}  // namespace decolor

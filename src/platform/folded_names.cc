#include "platform/folded_names.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/upper_case.h"
#include "platform/name_form.h"

namespace decolor {
namespace {

// A word at a time, each mixed in by a multiplication whose high half is folded down so that
// the low bits, which pick the slot, depend on every byte.
std::uint32_t hashOf(std::string_view bytes) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  std::uint64_t hash = bytes.size();
  const auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 32;
  };
  std::uint64_t word = 0;
  if (bytes.size() < kWord) {
    std::memcpy(&word, bytes.data(), bytes.size());
    mix(word);
    return static_cast<std::uint32_t>(hash);
  }
  for (std::size_t at = 0; at + kWord <= bytes.size(); at += kWord) {
    std::memcpy(&word, bytes.data() + at, kWord);
    mix(word);
  }
  // The rest as the last eight bytes, which overlap the word before.
  std::memcpy(&word, bytes.data() + bytes.size() - kWord, kWord);
  mix(word);
  return static_cast<std::uint32_t>(hash);
}

}  // namespace

void FoldedKey::assign(std::string_view name) {
  // Most names are ASCII, whose capitals are a-z's alone; any other is folded by upperCaseName,
  // which reads each part in its own encoding.
  folded_.assign(name);
  if (!upperCaseAsciiInPlace(folded_)) folded_ = upperCaseName(name);
  hash_ = hashOf(folded_);
}

std::string_view FoldedNames::diskNameOf(const Entry& entry) const {
  if (entry.diskSize == 0) return foldedOf(entry);
  return {bytes_.data() + entry.at + entry.foldedSize, entry.diskSize};
}

std::optional<std::string_view> FoldedNames::find(const FoldedKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint32_t slot = slots_[slotOf(key)];
  if (slot == 0) return std::nullopt;
  return diskNameOf(entries_[slot - 1]);
}

std::size_t FoldedNames::slotOf(const FoldedKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = key.hash() & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return at;
    const Entry& entry = entries_[slot - 1];
    if (entry.hash == key.hash() && foldedOf(entry) == key.folded()) return at;
  }
}

void FoldedNames::makeRoomForOneMore() {
  if ((entries_.size() + 1) * 4 <= slots_.size() * 3) return;
  std::vector<std::uint32_t> slots(slots_.empty() ? 16 : slots_.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    std::size_t at = entries_[index].hash & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = static_cast<std::uint32_t>(index + 1);
  }
  slots_ = std::move(slots);
}

void FoldedNames::add(const FoldedKey& key, std::string_view name) {
  const std::string_view folded = key.folded();
  // Entry's fields are narrow: no file name comes near them.
  if (folded.size() > std::numeric_limits<std::uint16_t>::max() ||
      name.size() > std::numeric_limits<std::uint16_t>::max() ||
      bytes_.size() + folded.size() + name.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::bad_alloc();
  }
  // A failure to make room or to store the bytes changes nothing that is read.
  makeRoomForOneMore();
  const std::size_t at = slotOf(key);
  Entry* const kept = slots_[at] == 0 ? nullptr : &entries_[slots_[at] - 1];
  if (kept != nullptr && name >= diskNameOf(*kept)) return;
  // A name on disk in capitals already is its own folded form, stored once.
  const std::string_view disk = name == folded ? std::string_view() : name;
  const Entry entry{static_cast<std::uint32_t>(bytes_.size()), key.hash(),
                    static_cast<std::uint16_t>(folded.size()),
                    static_cast<std::uint16_t>(disk.size())};
  bytes_.append(folded);
  if (!disk.empty()) bytes_.append(disk);
  if (kept != nullptr) {
    // Rarely two names fold alike: the lower takes the place of the other.
    *kept = entry;
    return;
  }
  // Should this fail, the bytes just added are named by no entry, and never read.
  entries_.push_back(entry);
  slots_[at] = static_cast<std::uint32_t>(entries_.size());
}

}  // namespace decolor

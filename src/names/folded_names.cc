#include "names/folded_names.h"

#include <cstring>
#include <limits>
#include <new>

#include "names/name_form.h"
#include "names/upper_case.h"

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

FoldedKey::FoldedKey(std::string_view name) : folded_(name) {
  // Most names are ASCII, whose capitals are a-z's alone; any other is folded by upperCaseName,
  // which reads each part in its own encoding.
  if (!upperCaseAsciiInPlace(folded_)) folded_ = upperCaseName(name);
  hash_ = hashOf(folded_);
}

FoldedKey::FoldedKey(CasedName name) : folded_(name.capitals) {
  if (!name.ascii) folded_ = upperCaseName(name.capitals);
  hash_ = hashOf(folded_);
}

namespace {

// A kept name's two sizes, in front of its bytes.
constexpr std::size_t kSizesLength = 2 * sizeof(std::uint16_t);

std::uint16_t sizeAt(const std::string& bytes, std::size_t at) {
  std::uint16_t size;
  std::memcpy(&size, bytes.data() + at, sizeof size);
  return size;
}

}  // namespace

std::string_view FoldedNames::foldedAt(std::uint32_t at) const {
  return {bytes_.data() + at + kSizesLength, sizeAt(bytes_, at)};
}

std::string_view FoldedNames::diskNameAt(std::uint32_t at) const {
  const std::string_view folded = foldedAt(at);
  const std::uint16_t diskSize = sizeAt(bytes_, at + sizeof(std::uint16_t));
  if (diskSize == 0) return folded;
  return {folded.data() + folded.size(), diskSize};
}

std::optional<std::string_view> FoldedNames::find(const FoldedKey& key) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slotOf(key)];
  if (slot.at == kEmpty) return std::nullopt;
  return diskNameAt(slot.at);
}

std::size_t FoldedNames::slotOf(const FoldedKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t place = key.hash() & mask;; place = (place + 1) & mask) {
    const Slot& slot = slots_[place];
    if (slot.at == kEmpty) return place;
    if (slot.hash == key.hash() && foldedAt(slot.at) == key.folded()) return place;
  }
}

void FoldedNames::makeRoomForOneMore() {
  if ((count_ + 1) * 4 <= slots_.size() * 3) return;
  std::vector<Slot> slots(slots_.empty() ? 16 : slots_.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : slots_) {
    if (slot.at == kEmpty) continue;
    std::size_t place = slot.hash & mask;
    while (slots[place].at != kEmpty) place = (place + 1) & mask;
    slots[place] = slot;
  }
  slots_ = std::move(slots);
}

void FoldedNames::add(const FoldedKey& key, std::string_view name) {
  const std::string_view folded = key.folded();
  // The sizes and places are narrow: no file name comes near them.
  constexpr std::size_t kLongest = std::numeric_limits<std::uint16_t>::max();
  if (folded.size() > kLongest || name.size() > kLongest ||
      bytes_.size() + kSizesLength + folded.size() + name.size() >= kEmpty) {
    throw std::bad_alloc();
  }
  // A failure to make room or to store the bytes changes nothing that is read.
  makeRoomForOneMore();
  Slot& slot = slots_[slotOf(key)];
  if (slot.at != kEmpty && name >= diskNameAt(slot.at)) return;
  // A name on disk in capitals already is its own folded form, stored once.
  const std::string_view disk = name == folded ? std::string_view() : name;
  const auto at = static_cast<std::uint32_t>(bytes_.size());
  const std::uint16_t sizes[] = {static_cast<std::uint16_t>(folded.size()),
                                 static_cast<std::uint16_t>(disk.size())};
  bytes_.append(reinterpret_cast<const char*>(sizes), sizeof sizes);
  bytes_.append(folded);
  if (!disk.empty()) bytes_.append(disk);
  // Rarely two names fold alike: the lower takes the place of the other, whose bytes stay unread.
  if (slot.at == kEmpty) ++count_;
  slot = {at, key.hash()};
}

}  // namespace decolor

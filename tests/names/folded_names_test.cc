#include "names/folded_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "names/name_form.h"
#include "names/upper_case.h"

namespace decolor {
namespace {

std::optional<std::string> found(const FoldedNames& names, std::string_view name) {
  const std::optional<std::string_view> kept = names.find(FoldedKey(name));
  return kept ? std::optional<std::string>(*kept) : std::nullopt;
}

// The key folds as upperCaseName does, ASCII on its own fast path and every other name by its
// parts' encodings, so a name is found in any case its encoding gives.
TEST(FoldedNamesTest, FindsANameInEveryCaseOfItsEncoding) {
  struct Case {
    const char* label;
    std::string onDisk;
    std::string looked;
  } cases[] = {
      {"ASCII", "Menu.bbs", "MENU.BBS"},
      {"ASCII in capitals", "NEWS.BBS", "news.Bbs"},
      {"a name longer than a short string", "a_display_file_name.bbs", "A_DISPLAY_FILE_NAME.BBS"},
      {"UTF-8", "\xC3\xA4rger.txt", "\xC3\x84RGER.TXT"},
      {"CP437", "\x84rger.txt", "\x8ERGER.TXT"},
  };
  FoldedNames names;
  for (const Case& c : cases) names.add(c.onDisk);
  for (const Case& c : cases) {
    EXPECT_EQ(FoldedKey(c.onDisk).folded(), upperCaseName(c.onDisk)) << c.label;
    // A name cased once on its way (a copy's) folds the same from its capitals: only an ASCII
    // one is taken as it is.
    std::string capitals = c.onDisk;
    const bool ascii = upperCaseAsciiInPlace(capitals);
    EXPECT_EQ(FoldedKey(CasedName{capitals, ascii}).folded(), upperCaseName(c.onDisk)) << c.label;
    EXPECT_EQ(found(names, c.looked), c.onDisk) << c.label;
    EXPECT_EQ(found(names, c.onDisk), c.onDisk) << c.label;
  }
  // The two encodings of the same letter are different names.
  EXPECT_EQ(found(names, "\xC3\x84RGER.TXT"), "\xC3\xA4rger.txt");
  EXPECT_EQ(found(names, "MENU.BB"), std::nullopt);
  EXPECT_EQ(found(names, "MENU.BBS."), std::nullopt);
  EXPECT_EQ(found(FoldedNames(), "MENU.BBS"), std::nullopt);
}

TEST(FoldedNamesTest, OfNamesThatFoldAlikeTheLowestIsKept) {
  FoldedNames names;
  names.add("readme.txt");
  names.add("ReadMe.TXT");
  names.add("README.TXT");
  names.add("Readme.txt");
  EXPECT_EQ(found(names, "readme.TXT"), "README.TXT");
  EXPECT_EQ(names.size(), 1u);
  FoldedNames other;
  other.add("b");
  other.add("B");
  other.add("b");
  EXPECT_EQ(found(other, "b"), "B");
}

// A directory of thousands of display files and their copies: every name stays found as the
// table grows, each under its own name on disk, and no other name is.
TEST(FoldedNamesTest, ThousandsOfNamesStayFound) {
  constexpr int kCount = 20000;
  const auto nameOf = [](int number) {
    // Every third in small letters, as another system may have written it.
    std::string name = "@S" + std::to_string(number) + ".BBS";
    if (number % 3 == 0) name = "s" + std::to_string(number) + ".bbs";
    return name;
  };
  FoldedNames names;
  for (int number = 0; number < kCount; ++number) {
    const std::string name = nameOf(number);
    names.add(FoldedKey(name), name);
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kCount));
  for (int number = 0; number < kCount; ++number) {
    const std::string name = nameOf(number);
    ASSERT_EQ(found(names, upperCaseName(name)), name);
  }
  EXPECT_EQ(found(names, "@S20000.BBS"), std::nullopt);
  EXPECT_EQ(found(names, "S1.BBS"), std::nullopt);
}

// Two names whose keys have the same hash, found by trying names until two meet: a 32-bit hash
// meets within some 100,000 names, and the search is the same on every run.
std::pair<std::string, std::string> namesOfOneHash() {
  std::unordered_map<std::uint32_t, std::string> seen;
  for (int number = 0;; ++number) {
    std::string name = "F" + std::to_string(number) + ".BBS";
    const auto [earlier, added] = seen.try_emplace(FoldedKey(name).hash(), name);
    if (!added) return {earlier->second, std::move(name)};
  }
}

// Names that share a place of the table, and even the whole hash, are told apart by their folded
// forms: each is found as itself, in either order of adding.
TEST(FoldedNamesTest, NamesOfTheSameHashStayApart) {
  const auto [first, second] = namesOfOneHash();
  ASSERT_NE(first, second);
  ASSERT_EQ(FoldedKey(first).hash(), FoldedKey(second).hash());
  for (const auto& [a, b] : {std::pair(first, second), std::pair(second, first)}) {
    FoldedNames names;
    names.add(a);
    names.add(b);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(found(names, a), a);
    EXPECT_EQ(found(names, b), b);
  }
}

}  // namespace
}  // namespace decolor

/*
 * Gives a test a directory of its own, with helpers to fill and inspect it. Construction moves the
 * whole process into the new directory, and destruction moves it back before deleting the tree.
 * Objects that overlap must therefore end in reverse order, or a wrong directory is restored.
 */
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace decolor::testing {

ScratchDirectory::ScratchDirectory(const std::filesystem::path& parent) {
  // A new directory of a random name, made by this test alone.
  std::random_device seed;
  std::mt19937_64 names(seed());
  for (int attempt = 0; path_.empty(); ++attempt) {
    // create_directory returns false for a name already taken as well as on an error, so either
    // leads to another random name, up to 100 tries.
    if (attempt == 100) std::abort();
    const auto candidate = parent / ("decolor-test-" + std::to_string(names()));
    std::error_code failed;
    if (std::filesystem::create_directory(candidate, failed)) path_ = candidate.string();
  }
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // Tests leave read-only files and directories behind; make them removable first.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // Changing permissions follows links, so a link left by a test could alter a file outside the
    // tree.
    if (!entry.is_symlink()) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(hostPath(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << "cannot write " << name;
}

std::string readFile(const std::string& name) {
  std::ifstream in(hostPath(name), std::ios::binary);
  // Not ASSERT, which needs a void function: after a failure the caller gets an empty string.
  EXPECT_TRUE(in.good()) << "cannot read " << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool fileExists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(hostPath(name), ignored));
}

}  // namespace decolor::testing

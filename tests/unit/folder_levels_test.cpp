// Creating every missing level of a folder path, through a file system held in memory.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "io/io_utils.h"

namespace quorvel {
namespace {

// Folders exist only as names in a set; creating one records the order.
class FolderFake : public testing::FakePlatform {
 public:
  std::set<std::u16string> folders = {u"C:"};
  std::vector<std::u16string> made;
  std::u16string refuse;  // a level that cannot be created

  std::optional<std::uint32_t> FileAttributes(std::u16string_view path) override {
    if (folders.count(std::u16string(path)) == 0) return std::nullopt;
    return platform::attribute::kDirectory;
  }
  bool MakeFolder(std::u16string_view path) override {
    if (path == refuse) return false;
    made.emplace_back(path);
    folders.emplace(path);
    return true;
  }
};

class FolderLevels : public ::testing::Test {
 protected:
  FolderFake fake;
  platform::ScopedPlatform installed{fake};
};

TEST_F(FolderLevels, AreMadeFromTheOutermostMissingOneInwards) {
  fake.folders.insert(u"C:\\data");
  EXPECT_TRUE(CreateFolderLevels(u"C:\\data\\a\\b\\c\\"));
  EXPECT_EQ(fake.made,
            (std::vector<std::u16string>{u"C:\\data\\a", u"C:\\data\\a\\b", u"C:\\data\\a\\b\\c"}));

  fake.made.clear();
  EXPECT_TRUE(CreateFolderLevels(u"C:\\data\\a\\b"));
  EXPECT_TRUE(fake.made.empty());
}

TEST_F(FolderLevels, StopAtTheFirstLevelThatCannotBeMadeKeepingThoseBefore) {
  fake.refuse = u"C:\\x\\y";
  EXPECT_FALSE(CreateFolderLevels(u"C:\\x\\y\\z"));
  EXPECT_EQ(fake.made, std::vector<std::u16string>{u"C:\\x"});
}

// Folders along one path, known by how far along it they reach: a record per level
// of a 32,000-character path would cost hundreds of megabytes.
class DeepPathFake : public testing::FakePlatform {
 public:
  std::size_t existing_length = 2;  // "C:"
  std::size_t made = 0;
  bool made_out_of_order = false;

  std::optional<std::uint32_t> FileAttributes(std::u16string_view path) override {
    if (path.size() > existing_length) return std::nullopt;
    return platform::attribute::kDirectory;
  }
  bool MakeFolder(std::u16string_view path) override {
    made_out_of_order = made_out_of_order || path.size() != existing_length + 2;
    existing_length = path.size();
    ++made;
    return true;
  }
};

// Near the system's path limit a path can have about 16,000 missing levels; each
// level once cost a nested call, and the stack ran out long before the last.
TEST(FolderLevelsDeep, ThousandsOfMissingLevelsDoNotExhaustTheStack) {
  DeepPathFake fake;
  const platform::ScopedPlatform installed(fake);
  std::u16string path = u"C:";
  while (path.size() + 2 <= 32766) path += u"\\a";
  EXPECT_TRUE(CreateFolderLevels(path));
  EXPECT_EQ(fake.made, (path.size() - 2) / 2);
  EXPECT_FALSE(fake.made_out_of_order);
  EXPECT_EQ(fake.existing_length, path.size());
}

}  // namespace
}  // namespace quorvel

// Creating every missing level of a folder path, through a file system held in memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installed.h"
#include "io/io_utils.h"
#include "memory_disk.h"

namespace quorvel {
namespace {

class FolderLevels : public ::testing::Test {
 protected:
  FolderLevels() { disk.folders = {u"C:"}; }
  testing::Installed<testing::MemoryDisk> disk;
};

TEST_F(FolderLevels, AreMadeFromTheOutermostMissingOneInwards) {
  disk.folders.insert(u"C:\\data");
  EXPECT_TRUE(CreateFolderLevels(u"C:\\data\\a\\b\\c\\"));
  EXPECT_EQ(disk.made_folders,
            (std::vector<std::u16string>{u"C:\\data\\a", u"C:\\data\\a\\b", u"C:\\data\\a\\b\\c"}));

  disk.made_folders.clear();
  EXPECT_TRUE(CreateFolderLevels(u"C:\\data\\a\\b"));
  EXPECT_TRUE(disk.made_folders.empty());
}

TEST_F(FolderLevels, StopAtTheFirstLevelThatCannotBeMadeKeepingThoseBefore) {
  disk.unmakeable.insert(u"C:\\x\\y");
  EXPECT_FALSE(CreateFolderLevels(u"C:\\x\\y\\z"));
  EXPECT_EQ(disk.made_folders, std::vector<std::u16string>{u"C:\\x"});
}

// Near the system's path limit a path can have about 16,000 missing levels; each
// level once cost a nested call, and the stack ran out long before the last.
TEST_F(FolderLevels, ThousandsOfMissingLevelsDoNotExhaustTheStack) {
  std::u16string path = u"C:";
  while (path.size() + 2 <= 32766) path += u"\\a";
  disk.deep_path = path;
  disk.deep_reach = 2;  // "C:"
  EXPECT_TRUE(CreateFolderLevels(path));
  // Every level made once, each after its parent, down to the last.
  EXPECT_FALSE(disk.deep_made_out_of_order);
  EXPECT_EQ(disk.deep_reach, path.size());
  EXPECT_TRUE(disk.made_folders.empty());
}

}  // namespace
}  // namespace quorvel

#include "base/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_home.h"

namespace fs = std::filesystem;

TEST(Files, AtomicWriteReplacesOnlyWhenComplete) {
  TempHome home;
  std::string path = JoinPath(home.root(), "file.bin");
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old contents")));
  ASSERT_TRUE(WriteFileAtomic(path, std::string("new")));
  std::string read;
  ASSERT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ(read, "new");
  // A folder that does not exist: the write fails and leaves nothing behind.
  EXPECT_FALSE(WriteFileAtomic(JoinPath(home.root(), "missing/file.bin"), std::string("x")));
  size_t files = 0;
  for (auto& entry : fs::directory_iterator(home.root())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file may be left";
}

TEST(Files, FindsFilesWhoseNamesDifferInCase) {
  TempHome home;
  home.WriteFile("Data/LOC/en/Sprite.PAK", "x");
  EXPECT_EQ(FindFileCaseInsensitive("data/loc/EN/sprite.pak"), "Data/LOC/en/Sprite.PAK");
  EXPECT_EQ(FindFileCaseInsensitive("Data/LOC/en/Sprite.PAK"), "Data/LOC/en/Sprite.PAK");
  EXPECT_EQ(FindFileCaseInsensitive("data/loc/en/other.pak"), "");
  EXPECT_EQ(FindFileCaseInsensitive("data/loc"), "") << "a folder is not a file";
  EXPECT_EQ(FindFileCaseInsensitive(JoinPath(home.root(), "DATA/loc/EN/sprite.pak")),
            JoinPath(home.root(), "Data/LOC/en/Sprite.PAK"));
}

TEST(Files, JoinPathAddsOneSeparator) {
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
}

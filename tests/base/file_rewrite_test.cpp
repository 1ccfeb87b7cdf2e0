#include "base/file_rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "support/file_faults.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

bool Rewrite(const std::string& path, const std::string& bytes) {
  FileRewrite file(path);
  if (!file.Open()) return false;
  if (write(file.Descriptor(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return false;
  return file.Commit();
}

std::string Read(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

size_t FilesIn(const std::string& folder) {
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() || entry.is_symlink();
  return files;
}

}  // namespace

// What the user set on a file survives its rewriting: the link stays a link to the rewritten target,
// the permission bits stay, a read-only file is not touched.
TEST(FileRewrite, KeepsWhatTheUserSet) {
  TempHome home;
  const std::string target = home.WriteFile("saves/real.sav", "old");
  const std::string link = JoinPath(home.root(), "link.sav");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(Rewrite(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const std::string locked = home.WriteFile("locked.sav", "keep");
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  EXPECT_FALSE(Rewrite(locked, "lost"));
  EXPECT_EQ(Read(locked), "keep");
  EXPECT_EQ(FilesIn(home.root()), 2u) << "no temporary file is left";
}

// Nothing half-written replaces the old file: a commit that cannot rename, an abandoned rewrite and a
// write past the file-size ceiling all leave it and no temporary file.
TEST(FileRewrite, AFailedRewriteLeavesTheOldFile) {
  TempHome home;
  const std::string path = home.WriteFile("game.sav", "old");
  {
    FileRewrite file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_EQ(write(file.Descriptor(), "half", 4), 4);
  }
  EXPECT_EQ(Read(path), "old") << "abandoned by its destructor";
  {
    ScopedFileSizeLimit limit(16);
    EXPECT_FALSE(Rewrite(path, std::string(100, 'x')));
  }
  EXPECT_EQ(Read(path), "old");
  const std::string folder = JoinPath(home.root(), "folder.sav");
  ASSERT_TRUE(MakeDirectories(folder));
  EXPECT_FALSE(Rewrite(folder, "x")) << "a folder is not replaced";
  EXPECT_EQ(FilesIn(home.root()), 1u);
}

// Temporary files that a killed run left beside the target go; those of a running process stay.
TEST(FileRewrite, ClearsWhatAKilledRunLeft) {
  TempHome home;
  const std::string path = home.WriteFile("game.sav", "old");
  // Process ids beyond the kernel's largest run no process; process 1 always runs.
  const std::string dead = home.WriteFile("game.sav.tmp4194305_0", "stale");
  const std::string alive = home.WriteFile("game.sav.tmp1_3", "another run's");
  const std::string other = home.WriteFile("other.sav.tmp4194305_0", "another file's");
  ASSERT_TRUE(Rewrite(path, "new"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  EXPECT_TRUE(fs::exists(other));
}

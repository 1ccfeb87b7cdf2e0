/*
 * Runs the file helpers against real files and looks at what is left on disk. Tests that touch the
 * disk each build their own TempHome and work below home.root(), so none sees another's files.
 * WriteFileAtomic is both the subject and the tool that prepares files; contents come back through
 * ReadWholeFile, while bits, links and leftovers are read through std::filesystem. Path joining
 * and name checks work on strings alone.
 */
#include "base/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/temp_home.h"

namespace fs = std::filesystem;

TEST(Files, AtomicWriteReplacesOnlyWhenComplete) {
  TempHome home;
  std::string path = JoinPath(home.root(), "file.bin");
  ASSERT_TRUE(WriteFileAtomic(path, std::string("old contents")));
  // The second text is shorter, so writing in place over the 12 old bytes would read back as "new
  // contents".
  ASSERT_TRUE(WriteFileAtomic(path, std::string("new")));
  std::string read;
  ASSERT_TRUE(ReadWholeFile(path, read));
  EXPECT_EQ(read, "new");
  // A folder that does not exist: the write fails and leaves nothing behind.
  EXPECT_FALSE(WriteFileAtomic(JoinPath(home.root(), "missing/file.bin"), std::string("x")));
  size_t files = 0;
  // Counts regular files directly in the root, each entry adding 0 or 1; only file.bin from the
  // two good writes may remain.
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

TEST(Files, AtomicWriteKeepsWhatTheUserSet) {
  TempHome home;
  const std::string path = JoinPath(home.root(), "z8prefs");
  struct Case {
    const char* what;
    mode_t mode;   // the file's bits before the rewrite
    bool written;  // whether the rewrite happens
  };
  // The owner's write bit decides: 0466 lets the group and others write, yet it is refused like
  // 0444.
  const Case cases[] = {
      {"private file", 0600, true},
      {"shared file", 0644, true},
      {"group-writable file", 0664, true},
      {"read-only file", 0444, false},
      {"owner read-only, others writable", 0466, false},
  };
  for (const Case& c : cases) {
    // The previous row may have left a file that refuses rewriting, which would fail the setup
    // write below.
    fs::remove(path);
    ASSERT_TRUE(WriteFileAtomic(path, std::string("before")));
    fs::permissions(path, static_cast<fs::perms>(c.mode));
    EXPECT_EQ(WriteFileAtomic(path, std::string("after")), c.written) << c.what;
    std::string read;
    ASSERT_TRUE(ReadWholeFile(path, read));
    EXPECT_EQ(read, c.written ? "after" : "before") << c.what;
    // Checked after refused and successful writes alike: a replacement file must take over the old
    // bits, not the 0644 of a new one.
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), c.mode) << c.what;
  }
  // A new file gets the usual bits.
  const std::string fresh = JoinPath(home.root(), "fresh");
  ASSERT_TRUE(WriteFileAtomic(fresh, std::string("x")));
  EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions()), 0644u);
}

TEST(Files, AtomicWriteRewritesASymlinksTarget) {
  TempHome home;
  fs::create_directories(JoinPath(home.root(), "elsewhere"));
  const std::string target = JoinPath(home.root(), "elsewhere/temra.ini");
  ASSERT_TRUE(WriteFileAtomic(target, std::string("old")));
  fs::permissions(target, static_cast<fs::perms>(0600));
  const std::string link = JoinPath(home.root(), "temra.ini");
  fs::create_symlink("elsewhere/temra.ini", link);  // relative to the link's folder
  ASSERT_TRUE(WriteFileAtomic(link, std::string("new")));
  // A rename onto the link's own path would turn it into a regular file and leave the target old.
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
  std::string read;
  ASSERT_TRUE(ReadWholeFile(target, read));
  EXPECT_EQ(read, "new");
  EXPECT_EQ(static_cast<mode_t>(fs::status(target).permissions()), 0600u);
}

TEST(Files, TemporaryFilesOfAKilledRunAreRemoved) {
  TempHome home;
  const std::string path = JoinPath(home.root(), "temra.ini");
  const std::string dead = path + ".tmp99999999_0";  // beyond any process id
  // This process is certainly running, so its id marks a temporary file that is still in use.
  const std::string alive = path + ".tmp" + std::to_string(getpid()) + "_7";
  const std::string other = path + ".bak";
  for (const std::string& p : {dead, alive, other}) ASSERT_TRUE(WriteFileAtomic(p, std::string("x")));
  RemoveStaleTemporaryFiles(path);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive)) << "a running writer's file is its own";
  EXPECT_TRUE(fs::exists(other)) << "only the writer's own temporary files";
}

TEST(Files, BoundedReadReadsNothingOfALargerFile) {
  TempHome home;
  const std::string path = JoinPath(home.root(), "file");
  struct Case {
    size_t size, limit;
    bool read;
  };
  // The limit itself is allowed: 4 bytes pass a limit of 4, 5 do not. An empty file is a
  // successful read.
  for (const Case& c : {Case{0, 4, true}, Case{4, 4, true}, Case{5, 4, false}, Case{1 << 20, 216, false}}) {
    ASSERT_TRUE(WriteFileAtomic(path, std::string(c.size, 'a')));
    std::string out = "stale";
    bool tooLarge = false;
    EXPECT_EQ(ReadFileBounded(path, c.limit, out, &tooLarge), c.read) << c.size;
    EXPECT_EQ(tooLarge, !c.read) << c.size;
    EXPECT_EQ(out.size(), c.read ? c.size : 0u) << c.size;
  }
  // Starts as true to show that the call resets it: a missing file fails without being too large.
  bool tooLarge = true;
  std::string out;
  EXPECT_FALSE(ReadFileBounded(JoinPath(home.root(), "missing"), 4, out, &tooLarge));
  EXPECT_FALSE(tooLarge);
}

TEST(Files, PlainFileNamesOnly) {
  for (const char* name : {"font", "Font_x2", "a.b", "..a", "a..", "name with spaces"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (const char* name : {"", ".", "..", "../font", "a/b", "/etc/passwd", "a\\b", "fonts/", "/"})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
  // The explicit length keeps the zero byte; from the bare literal the string would be "a", a
  // valid name.
  EXPECT_FALSE(IsPlainFileName(std::string("a\0b", 3)));
}

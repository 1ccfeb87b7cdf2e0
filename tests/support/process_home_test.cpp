// Every test process runs in user folders of its own, and a test's own temporary home puts back
// what it changed.
#include "support/process_home.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/documents.h"
#include "support/scoped_env.h"
#include "support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Reads an unset variable as an empty string, so a check that must tell the two apart calls getenv
// itself.
std::string Env(const char* name) {
  const char* value = getenv(name);
  return value ? value : "";
}

// Asks for a slash right after the folder's name, so /tmp/ab is not inside /tmp/a, nor a folder
// inside itself. The size check comes first and keeps the index in range.
bool Inside(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

TEST(TestProcess, RunsInATemporaryHomeOfItsOwn) {
  const std::string home = Env("HOME");
  ASSERT_FALSE(home.empty());
  // The user database does not depend on HOME, so it still gives the real home folder. A user id
  // without an entry gives null and skips the comparison.
  if (const passwd* user = getpwuid(getuid())) {
    EXPECT_NE(home, user->pw_dir);
  }
  EXPECT_TRUE(Inside(home, fs::temp_directory_path().string())) << home;
  EXPECT_TRUE(fs::is_directory(home));
  for (const char* name : {"XDG_DOCUMENTS_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
    EXPECT_TRUE(Inside(Env(name), home)) << name << " = " << Env(name);
  std::string documents;
  ASSERT_TRUE(vorlix_documentsFolder(documents));
  EXPECT_EQ(documents, home + "/Documents");
}

TEST(TestProcess, ATestsTemporaryHomePutsBackWhatItChanged) {
  const std::string home = Env("HOME"), documents = Env("XDG_DOCUMENTS_DIR"), cwd = fs::current_path();
  // Declared outside the block, so that the folder's removal can be checked once its object has
  // gone.
  std::string root;
  {
    TempHome test;
    root = test.root();
    EXPECT_EQ(Env("HOME"), root);
    EXPECT_EQ(getenv("XDG_DOCUMENTS_DIR"), nullptr);
    EXPECT_EQ(fs::current_path(), fs::path(root));
  }
  EXPECT_EQ(Env("HOME"), home);
  EXPECT_EQ(Env("XDG_DOCUMENTS_DIR"), documents);
  EXPECT_EQ(fs::current_path().string(), cwd);
  EXPECT_FALSE(fs::exists(root));
}

}  // namespace

namespace {

TEST(TestProcess, AScopedVariableIsPutBackAsItWas) {
  struct Case {
    const char* before;  // null: not set
    const char* during;  // null: removed
  };
  // The pair that starts from an empty string shows that a variable set to nothing comes back set,
  // not removed.
  const Case cases[] = {{nullptr, "x"}, {"old", "new"}, {"old", nullptr}, {"", "y"}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    if (c.before)
      setenv("ARDENT_SCOPED_TEST", c.before, 1);
    else
      unsetenv("ARDENT_SCOPED_TEST");
    {
      ScopedEnv scoped("ARDENT_SCOPED_TEST", c.during);
      const char* now = getenv("ARDENT_SCOPED_TEST");
      // Null cannot be made into a std::string, so an unset variable is compared as the text
      // "(unset)", which stays distinct from an empty value.
      EXPECT_EQ(now ? std::string(now) : "(unset)", c.during ? c.during : "(unset)");
    }
    const char* after = getenv("ARDENT_SCOPED_TEST");
    EXPECT_EQ(after ? std::string(after) : "(unset)", c.before ? c.before : "(unset)");
  }
  unsetenv("ARDENT_SCOPED_TEST");
}

}  // namespace

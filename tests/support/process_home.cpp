/*
 * Creates a uniquely named temporary folder and points HOME and the XDG variables into it; the
 * destructor deletes the tree but leaves the variables as they are.
 */
#include "support/process_home.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

ProcessHome::ProcessHome() {
  std::string pattern = (fs::temp_directory_path() / "ardent-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) {
    perror("a temporary HOME for the tests");
    abort();
  }
  root_ = pattern;
  owner_ = static_cast<int>(getpid());
  const std::string documents = root_ + "/Documents";
  fs::create_directories(documents);
  setenv("HOME", root_.c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root_ + "/.cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ + "/.local/share").c_str(), 1);
}

ProcessHome::~ProcessHome() {
  // A forked child has another pid and must not delete the folder its parent still uses.
  if (static_cast<int>(getpid()) != owner_) return;
  std::error_code ec;
  // Leave the folder first: a test may have left the process's working directory inside it.
  fs::current_path(fs::temp_directory_path(ec), ec);
  fs::remove_all(root_, ec);
}

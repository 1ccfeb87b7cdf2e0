/*
 * Moves the process into a new temporary directory and back by changing HOME, XDG_DOCUMENTS_DIR
 * and the working directory. All three belong to the whole process, so homes that overlap must be
 * destroyed in reverse order.
 */
#include "support/temp_home.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempHome::TempHome() {
  std::string pattern = (fs::temp_directory_path() / "ardent-home-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real path only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  if (const char* home = getenv("HOME")) oldHome_ = home;
  if (const char* xdg = getenv("XDG_DOCUMENTS_DIR")) {
    hadXdg_ = true;
    oldXdg_ = xdg;
  }
  setenv("HOME", root_.c_str(), 1);
  // Left set, it could lead the documents folder out of the temporary home.
  unsetenv("XDG_DOCUMENTS_DIR");
  oldCwd_ = fs::current_path().string();
  fs::current_path(root_);
}

TempHome::~TempHome() {
  std::error_code ec;
  // Leaves the directory before it is deleted; the error_code forms keep the destructor from
  // throwing.
  fs::current_path(oldCwd_, ec);
  setenv("HOME", oldHome_.c_str(), 1);
  if (hadXdg_) setenv("XDG_DOCUMENTS_DIR", oldXdg_.c_str(), 1);
  fs::remove_all(root_, ec);
}

std::string TempHome::userFolder() const { return root_ + "/Documents/Tavrune/Ardentfall - ZE Zaziziz"; }

std::string TempHome::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path path = fs::path(root_) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

std::string TempHome::ReadFile(const std::string& relative) const {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(fs::path(root_) / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

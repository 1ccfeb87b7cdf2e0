#include "support/sample_data_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/sample_data.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "sample-data.";

// The shared folder of this build of the program: its modification time and size name it, so that a
// rebuilt program (whose writers may have changed) writes a fresh one.
fs::path SharedFolder(std::string& error) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  struct stat info = {};
  if (ec || stat(program.c_str(), &info) != 0) {
    error = "cannot find the test program";
    return {};
  }
  const std::string stamp = std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
                            "." + std::to_string(info.st_size);
  return program.parent_path() / (kPrefix + stamp);
}

// Holds a lock on a file for as long as it lives: exclusive, or shared (LOCK_SH) beside other readers.
class FileLock {
 public:
  explicit FileLock(const fs::path& path, int mode = LOCK_EX)
      : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ >= 0) {
      while (flock(fd_, mode) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Writes the shared folder unless it is there. Several test processes start at once: one writes while
// the others wait on the lock, since a dozen writers at once each take minutes on a loaded machine. The
// write still goes through a temporary folder renamed into place, so a writer killed half-way leaves
// nothing that looks complete (and a machine without working locks still ends with one good copy).
bool EnsureShared(const fs::path& shared, std::string& error) {
  std::error_code ec;
  if (fs::exists(shared / "data" / SAMPLE_DATA_MARKER, ec)) return true;
  const FileLock lock(shared.parent_path() / "sample-data-writer.lock");
  if (fs::exists(shared / "data" / SAMPLE_DATA_MARKER, ec)) return true;
  const fs::path temporary = shared.string() + ".writing." + std::to_string(getpid());
  fs::remove_all(temporary, ec);
  if (!WriteSampleData(temporary.string(), error)) {
    fs::remove_all(temporary, ec);
    return false;
  }
  fs::rename(temporary, shared, ec);
  if (ec) {
    fs::remove_all(temporary, ec);
    if (!fs::exists(shared / "data" / SAMPLE_DATA_MARKER)) {
      error = "cannot place the sample data set at " + shared.string();
      return false;
    }
    return true;
  }
  // Copies of earlier builds are of no more use.
  for (const fs::directory_entry& entry : fs::directory_iterator(shared.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kPrefix, 0) == 0 && entry.path() != shared && name.find(".writing.") == std::string::npos)
      fs::remove_all(entry.path(), ec);
  }
  return true;
}

// The set of the tool scripts' fixture at given, copied into root when it is whole and was written after
// this test program was built (copied says so); a set that is missing or older is left for the test
// program's own. The fixture holds "<given>.lock" exclusively while it writes the set and puts it in place;
// the copy holds it shared, so that it waits for a write under way and never reads a set being replaced.
bool CopyFixtureSet(const fs::path& given, const std::string& root, bool& copied, std::string& error) {
  copied = false;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return true;
  const FileLock lock(given.string() + ".lock", LOCK_SH);
  const auto written = fs::last_write_time(given / "data" / SAMPLE_DATA_MARKER, ec);
  if (ec) return true;
  const auto built = fs::last_write_time(program, ec);
  if (ec || written < built) return true;
  fs::copy(given, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the sample data set of " + given.string() + " into " + root + ": " + ec.message();
    return false;
  }
  copied = true;
  return true;
}

}  // namespace

bool CopySampleData(const std::string& root, std::string& error) {
  if (const char* given = getenv("ARDENT_SAMPLE_SET"); given && *given) {
    bool copied = false;
    if (!CopyFixtureSet(given, root, copied, error)) return false;
    if (copied) return true;
  }
  const fs::path shared = SharedFolder(error);
  if (shared.empty() || !EnsureShared(shared, error)) return false;
  std::error_code ec;
  fs::copy(shared, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the sample data set into " + root + ": " + ec.message();
    return false;
  }
  return true;
}

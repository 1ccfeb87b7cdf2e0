#include "base/file_rewrite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Temporary files are named "<file>.tmp<pid>_<serial>": the process id tells a killed run's leftovers
// from a running writer's, the serial keeps two rewrites in one process apart.
constexpr char kTemporaryMark[] = ".tmp";

std::string FolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The file a rewrite of path replaces: a symbolic link's final target (relative targets resolve
// against the link's folder), else path itself.
std::string RewriteTarget(const std::string& path) {
  std::error_code ec;
  fs::path target = path;
  for (int depth = 0; depth < 40 && fs::is_symlink(target, ec); ++depth) {
    fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& path) {
  const fs::path target = RewriteTarget(path);
  const std::string prefix = target.filename().string() + kTemporaryMark;
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(target.string()), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // Only a writer that is gone leaves its file for good.
    const char* rest = name.c_str() + prefix.size();
    char* after = nullptr;
    const long pid = strtol(rest, &after, 10);
    if (after == rest || *after != '_' || pid <= 0) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

FileRewrite::~FileRewrite() {
  if (!committed_) Abandon();
}

bool FileRewrite::Open() {
  static std::atomic<unsigned> serial{0};
  path_ = RewriteTarget(path_);
  mode_ = 0644;
  struct stat old;
  if (stat(path_.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode) || !(old.st_mode & S_IWUSR) || access(path_.c_str(), W_OK) != 0) {
      errno = S_ISREG(old.st_mode) ? EACCES : EISDIR;
      return false;
    }
    mode_ = old.st_mode & 07777;
  }
  RemoveStaleTemporaryFiles(path_);
  temp_ = path_ + kTemporaryMark + std::to_string(getpid()) + "_" + std::to_string(serial++);
  fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) temp_.clear();
  return fd_ >= 0;
}

bool FileRewrite::Commit() {
  if (fd_ < 0) return false;
  bool ok = fchmod(fd_, mode_) == 0;
  ok = ok && fsync(fd_) == 0;
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    int saved = errno;
    unlink(temp_.c_str());
    errno = saved;
    return false;
  }
  committed_ = true;
  SyncFolder(FolderOf(path_));
  return true;
}

void FileRewrite::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty() && !committed_) unlink(temp_.c_str());
}

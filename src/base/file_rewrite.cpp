#include "base/file_rewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Temporary files are named "<file>.<pid>.tmp".
constexpr char kTempSuffix[] = ".tmp";

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file they end at (which may not exist yet).
std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
    if (n < 0) return current;
    target[n] = '\0';
    current = target[0] == '/' ? std::string(target) : FolderOf(current) + "/" + target;
  }
  return current;
}

// Removes "<name>.<pid>.tmp" files beside the target whose process no longer runs.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = NameOf(path) + ".";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    size_t suffix = sizeof kTempSuffix - 1;
    if (name.size() <= prefix.size() + suffix || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, kTempSuffix) != 0) {
      continue;
    }
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    long pid = strtol(digits.c_str(), nullptr, 10);
    if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      unlink((folder + "/" + name).c_str());
  }
  closedir(dir);
}

bool SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

FileRewrite::~FileRewrite() {
  if (!committed_) Abandon();
}

bool FileRewrite::Open() {
  path_ = FollowLinks(path_);
  struct stat old;
  if (stat(path_.c_str(), &old) == 0 && !(old.st_mode & S_IWUSR)) {
    errno = EACCES;
    return false;
  }
  RemoveStaleTemporaries(path_);
  temp_ = path_ + "." + std::to_string(getpid()) + kTempSuffix;
  fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

bool FileRewrite::Commit() {
  if (fd_ < 0) return false;
  bool ok = fsync(fd_) == 0;
  struct stat old;
  if (ok && stat(path_.c_str(), &old) == 0) ok = fchmod(fd_, old.st_mode & 07777) == 0;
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

#include "base/files.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <system_error>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool MakeDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return DirectoryExists(path);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
  out.clear();
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !ferror(f);
  fclose(f);
  if (!ok && error) *error = "cannot read " + path;
  return ok;
}

bool ReadFileBounded(const std::string& path, size_t limit, std::string& out, bool* tooLarge) {
  out.clear();
  if (tooLarge) *tooLarge = false;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > limit)) {
    if (tooLarge) *tooLarge = true;
    fclose(f);
    return false;
  }
  // Read no further than the bound, whatever the file grows to meanwhile (or a pipe delivers).
  char buf[4096];
  size_t n;
  bool ok = true;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > limit) {
      if (tooLarge) *tooLarge = true;
      ok = false;
      break;
    }
    out.append(buf, n);
  }
  ok = ok && !ferror(f);
  fclose(f);
  if (!ok) out.clear();
  return ok;
}

namespace {

const char kTemporaryMark[] = ".tmp";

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

void SyncFolder(const std::string& file) {
  std::string folder = fs::path(file).parent_path().string();
  if (folder.empty()) folder = ".";
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  static std::atomic<unsigned> serial{0};
  const std::string target = RewriteTarget(path);
  mode_t mode = 0644;
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || access(target.c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 07777;
  }
  std::string temp = target + kTemporaryMark + std::to_string(getpid()) + "_" + std::to_string(serial++);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0;
  const char* bytes = static_cast<const char*>(data);
  for (size_t done = 0; ok && done < size;) {
    ssize_t n = write(fd, bytes + done, size - done);
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    remove(temp.c_str());
    return false;
  }
  SyncFolder(target);
  return true;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
  const fs::path target = RewriteTarget(path);
  const std::string prefix = target.filename().string() + kTemporaryMark;
  std::error_code ec;
  fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<name>.tmp<pid>_<serial>": only a writer that is gone leaves its file for good.
    const char* rest = name.c_str() + prefix.size();
    char* after = nullptr;
    const long pid = strtol(rest, &after, 10);
    if (after == rest || *after != '_' || pid <= 0) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

std::string FindFileCaseInsensitive(const std::string& path) {
  if (FileExists(path)) return path;
  fs::path wanted(path);
  fs::path found = wanted.is_absolute() ? fs::path("/") : fs::path(".");
  bool first = true;
  for (const fs::path& part : wanted.relative_path()) {
    std::string name = part.string();
    std::error_code ec;
    fs::path exact = found / part;
    if (name == "." || name == ".." || fs::exists(exact, ec)) {
      found = exact;
      first = false;
      continue;
    }
    bool matched = false;
    for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec)) {
      if (strcasecmp(it->path().filename().string().c_str(), name.c_str()) == 0) {
        found = it->path();
        matched = true;
        break;
      }
    }
    if (!matched) return "";
    first = false;
  }
  if (first || !FileExists(found.string())) return "";
  std::string result = found.string();
  if (!wanted.is_absolute() && result.rfind("./", 0) == 0) result = result.substr(2);
  return result;
}

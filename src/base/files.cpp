#include "base/files.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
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

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  static std::atomic<unsigned> serial{0};
  std::string temp = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(serial++);
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  ok = (fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;
  ok = (fclose(f) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) remove(temp.c_str());
  return ok;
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

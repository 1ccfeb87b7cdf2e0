/*
 * Joins and checks paths, reads files whole or up to a bound, replaces files through FileRewrite,
 * and finds files whose letter case differs from the path asked for. Filesystem queries use the
 * error_code overloads, so a missing or unreadable path becomes a false or empty answer.
 */
#include "base/files.h"

#include "base/file_rewrite.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string GetCurrentFolder() {
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

std::string GetDataFilePath(const char* name) {
  return GetCurrentFolder() + "/data/" + name;
}

std::string LessExtension(const std::string& name) {
  // The size test keeps the unsigned subtraction from wrapping on names shorter than four
  // characters.
  return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 is given because the set itself contains a NUL, at which a plain C string would
  // end.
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
  // create_directories returns false when the folder already exists, so success is judged by
  // looking afterwards.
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
  // fread returns 0 both at the end and on an error; ferror tells them apart. After an error, out
  // keeps the part that was read.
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
    // Tested before appending, so out never holds more than limit bytes. With limit 5000, a first
    // chunk of 4096 fits and a second of 1000 would make 5096, which is refused.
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

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  FileRewrite file(path);
  if (!file.Open()) return false;
  const char* next = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t wrote = write(file.Descriptor(), next, left);
    if (wrote < 0 && errno == EINTR) continue;
    // Returning without Commit lets the destructor of file remove the temporary file.
    if (wrote <= 0) return false;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    next += wrote;
    left -= static_cast<size_t>(wrote);
  }
  return file.Commit();
}

std::string FindFileCaseInsensitive(const std::string& path) {
  if (FileExists(path)) return path;
  fs::path wanted(path);
  // The walk resolves one component at a time from here; a relative path starts at "." so that
  // there is a folder to list.
  fs::path found = wanted.is_absolute() ? fs::path("/") : fs::path(".");
  bool first = true;
  for (const fs::path& part : wanted.relative_path()) {
    std::string name = part.string();
    std::error_code ec;
    fs::path exact = found / part;
    // An exact match wins over a listing. The dot names are taken as they stand, because directory
    // iteration skips them.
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
        // The first match is final: if two folders differ only in case and the one taken lacks the
        // rest of the path, the other is not tried.
        break;
      }
    }
    if (!matched) return "";
    first = false;
  }
  // first is still true when the path had no components, as with an empty path or "/".
  if (first || !FileExists(found.string())) return "";
  std::string result = found.string();
  // Drops the "./" the walk began with, so "Data/a.txt" may come back as "data/a.txt".
  if (!wanted.is_absolute() && result.rfind("./", 0) == 0) result = result.substr(2);
  return result;
}

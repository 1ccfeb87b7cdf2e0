// File helpers shared by every subsystem. Writes that must not lose data go to a temporary file in the
// same folder and are renamed over the old file only when every byte was written.
// Any thread; no shared state.
#pragma once

#include <cstddef>
#include <string>

std::string JoinPath(const std::string& folder, const std::string& name);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder with all its missing parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
// Reads a whole file; false (with a reason when asked) when it can't be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);
// Writes the bytes to a temporary file beside path and renames it over path when all went well; on any
// failure the old file is untouched and the temporary file removed (FileRewrite: links followed,
// permission bits kept, a read-only file refused).
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}
// The path of an existing file whose components match path's without regard to letter case, trying the
// exact path first; empty when there is none. Data folders made on other systems differ in case.
std::string FindFileCaseInsensitive(const std::string& path);

// File helpers shared by every subsystem. Writes that must not lose data go to a temporary file in the
// same folder and are renamed over the old file only when every byte was written.
// Any thread; no shared state.
#pragma once

#include <cstddef>
#include <string>

#include "base/file_rewrite.h"

std::string JoinPath(const std::string& folder, const std::string& name);
// The working folder, beside which the data folder lies ("." when it can't be read).
std::string GetCurrentFolder();
// The current folder + "/data/" + name: where the sound archive, the music files and the videos lie.
std::string GetDataFilePath(const char* name);
// The name less its last four characters: an archive entry's name less its dot and three-letter
// extension ("ARMY.DEF" gives "ARMY"); empty for a shorter name.
std::string LessExtension(const std::string& name);
// True for a plain file name read from data that may be joined to a folder: not empty, no path
// separator, no "." or "..", no NUL. Such a name cannot leave the folder it is joined to.
bool IsPlainFileName(const std::string& name);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder with all its missing parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);
// Reads a whole file; false (with a reason when asked) when it can't be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);
// Reads a file of at most limit bytes; a larger one is not read (false, *tooLarge set when asked), so a
// file of gigabytes costs one stat. The bound is the largest the caller can use.
bool ReadFileBounded(const std::string& path, size_t limit, std::string& out, bool* tooLarge = nullptr);
// Writes the bytes to a temporary file beside path and renames it over path when all went well; on any
// failure the old file is untouched and the temporary file removed. What the user set is kept: the old
// file's permission bits, and a symbolic link (its target is what gets rewritten). A file the user made
// read-only (no owner write bit) or that cannot be written is left as it is (false). The folder is synced
// after the rename. A FileRewrite of the bytes; RemoveStaleTemporaryFiles clears a killed run's leftovers.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);
inline bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  return WriteFileAtomic(path, bytes.data(), bytes.size());
}
// The path of an existing file whose components match path's without regard to letter case, trying the
// exact path first; empty when there is none. Data folders made on other systems differ in case.
std::string FindFileCaseInsensitive(const std::string& path);

// Rewriting a file without risking it: the new contents go to a temporary file in the same folder,
// which replaces the file only when every byte reached the disk. The file keeps what its user set: a
// symbolic link is followed and its target rewritten, the old file's permission bits stay, and a file
// its owner made read-only is left alone. The folder is synced after the rename, so the new name
// survives a crash. Temporary files that a killed run left beside the target are removed on the next
// rewrite. Any thread may rewrite its own file; one object rewrites one file once.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

class FileRewrite {
 public:
  explicit FileRewrite(std::string path) : path_(std::move(path)) {}
  // Abandons the temporary file unless Commit succeeded.
  ~FileRewrite();
  FileRewrite(const FileRewrite&) = delete;
  FileRewrite& operator=(const FileRewrite&) = delete;

  // Creates the temporary file; false (errno set) when the target is read-only, is not a plain file, or
  // the folder refuses.
  bool Open();
  // The temporary file's descriptor while open; the caller writes through it (or a dup of it) but
  // leaves closing it to Commit or Abandon.
  int Descriptor() const { return fd_; }
  // Flushes the temporary file to the disk, gives it the old file's permission bits and renames it over
  // the target, then syncs the folder. False (the temporary file removed, the target untouched) when
  // any step fails.
  bool Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  std::string path_;    // the file rewritten: the link's target for a symbolic link
  std::string temp_;
  mode_t mode_ = 0644;  // the old file's permission bits, or those of a new file
  int fd_ = -1;
  bool committed_ = false;
};

// Removes the temporary files that a rewrite of path left beside it when its run was killed mid-write
// (those of processes no longer running). Opening a rewrite does it too.
void RemoveStaleTemporaryFiles(const std::string& path);

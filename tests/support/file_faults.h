// Making file writes fail for real, for the tests that a failed write loses nothing: a folder the
// process may not write even when it runs as root, and a ceiling on the size of the files it writes.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <string>

// While alive, the calling thread obeys file permission bits although it may run as root: the
// capabilities that override them are dropped from its effective set (they stay permitted and come
// back at the end).
class ScopedPermissionChecks {
 public:
  ScopedPermissionChecks();
  ~ScopedPermissionChecks();
  ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
  ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

 private:
  bool dropped_ = false;
  unsigned effective_[2] = {};
};

// While alive, no file of the process grows beyond limit bytes: a write past it fails with EFBIG
// (SIGXFSZ, which would end the process, is ignored meanwhile).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t limit);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// The CRC-32 of a file's bytes; 0 for a file that does not read.
unsigned long FileCrc(const std::string& path);

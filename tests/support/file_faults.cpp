/*
 * Holds a failure condition in place for the life of an object: the constructor saves the old
 * state and changes it, the destructor puts it back. FileCrc sums up a file's content for
 * comparison.
 */
#include "support/file_faults.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

#include "base/files.h"

namespace {

// These capability numbers are below 32, so the mask applies to data[0].
constexpr unsigned kOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool GetCaps(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ScopedPermissionChecks::ScopedPermissionChecks() {
  __user_cap_data_struct data[2];
  if (!GetCaps(data)) return;
  effective_[0] = data[0].effective;
  effective_[1] = data[1].effective;
  data[0].effective &= ~kOverrides;
  // Stays false when the call fails, and then the destructor restores nothing.
  dropped_ = SetCaps(data);
}

ScopedPermissionChecks::~ScopedPermissionChecks() {
  if (!dropped_) return;
  __user_cap_data_struct data[2];
  if (!GetCaps(data)) return;
  data[0].effective = effective_[0];
  data[1].effective = effective_[1];
  SetCaps(data);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t limit) {
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_);
  // Only the soft limit goes down; the unchanged hard limit lets the destructor raise it again
  // without privilege.
  rlimit lower = old_;
  lower.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &lower);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, oldHandler_);
}

unsigned long FileCrc(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return 0;
  return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

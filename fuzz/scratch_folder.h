// Where the fuzz targets put the files they write per input: a folder in memory where there is one, so
// that a target pays for the bytes it writes and not for a disk.
#pragma once

#include <filesystem>
#include <system_error>

namespace fuzzsupport {

inline std::filesystem::path ScratchFolder() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace fuzzsupport

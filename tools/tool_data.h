// The data a tool runs on. By default the tool writes the sample data set into its folder; given a folder
// that already holds a data set (--data DIR: one the installer or an earlier run wrote), it copies that
// set's data/ and icon.png into its folder instead, which takes a fraction of a second where a write takes
// the writers' whole work. The tool never writes into DIR.
#pragma once

#include <filesystem>
#include <string>

#include "support/sample_data.h"

// Fills folder with the data a run needs: a copy of from's data set, or the sample data set written anew
// when from is empty. False with a reason on failure.
inline bool PrepareToolData(const std::string& folder, const std::string& from, std::string& error) {
  if (from.empty()) return WriteSampleData(folder, error);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path source(from), target(folder);
  if (!fs::is_directory(source / "data", ec)) {
    error = from + " holds no data/ folder";
    return false;
  }
  // The same folder twice: the set is already where the run works.
  if (fs::exists(target, ec) && fs::equivalent(source, target, ec)) return true;
  fs::create_directories(target, ec);
  if (!ec)
    fs::copy(source / "data", target / "data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (!ec && fs::exists(source / "icon.png", ec))
    fs::copy_file(source / "icon.png", target / "icon.png", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = "cannot copy the data set of " + from + " into " + folder + ": " + ec.message();
    return false;
  }
  return true;
}

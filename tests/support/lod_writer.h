// Writes LOD archives for fixtures and the sample data set: a 92-byte head with the entry count, the
// directory sorted by name without regard to letter case, then each entry's data, stored plain or as one
// zlib stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LodFixtureEntry {
  std::string name;   // at most 15 characters
  std::string bytes;  // the entry's inflated contents
  uint32_t type = 1;  // 2 for a text table
  bool compressed = false;
};

std::string BuildLodArchive(const std::vector<LodFixtureEntry>& entries);

// Where the writer put things, in directory order, for tests that break a field.
struct LodLayout {
  std::vector<std::string> names;
  std::vector<uint32_t> directoryOffsets;  // file offset of each 32-byte directory record
  std::vector<uint32_t> dataOffsets;
  std::vector<uint32_t> storedSizes;  // bytes in the file: the zlib stream's length when compressed
};
LodLayout DescribeLodArchive(const std::vector<LodFixtureEntry>& entries);

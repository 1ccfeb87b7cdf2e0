// Writes sound archives for fixtures: a count, 48-byte index entries (name, offset, length), then the
// samples' bytes in index order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundFixtureEntry {
  std::string name;  // at most 39 characters
  std::string bytes;
};

std::string BuildSoundArchive(const std::vector<SoundFixtureEntry>& entries);

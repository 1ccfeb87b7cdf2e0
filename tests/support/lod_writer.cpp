/*
 * Lays out a whole archive in memory: head, directory, then data. Build sorts the entries and
 * compresses those that ask for it first, because a directory record needs the offset and stored
 * size of its data. It notes each position as it writes, so the bytes and the described layout
 * come from the same run and agree.
 */
#include "support/lod_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "base/byte_reader.h"
#include "base/text_compare.h"
#include "render/lodfile.h"
#include "support/pak_writer.h"

namespace {

struct Built {
  std::string bytes;
  LodLayout layout;
};

Built Build(std::vector<LodFixtureEntry> entries) {
  // A stable sort keeps entries whose names differ only in case in the order given.
  std::stable_sort(entries.begin(), entries.end(), [](const LodFixtureEntry& a, const LodFixtureEntry& b) {
    return CompareNoCase(a.name.c_str(), b.name.c_str()) < 0;
  });
  Built b;
  // The head: a tag and a version that no reader interprets, the entry count, then zeros.
  std::string out("LOD\0", 4);
  PutU32(out, 1);
  PutU32(out, static_cast<uint32_t>(entries.size()));
  out.resize(LOD_HEAD_SIZE, '\0');

  std::vector<std::string> stored;
  for (const LodFixtureEntry& e : entries) stored.push_back(e.compressed ? ZlibCompress(e.bytes) : e.bytes);
  // Data starts right behind the directory: with two entries, 92 + 2 * 32 = 156.
  uint32_t at = static_cast<uint32_t>(LOD_HEAD_SIZE + entries.size() * LOD_ENTRY_SIZE);
  for (size_t i = 0; i < entries.size(); ++i) {
    const LodFixtureEntry& e = entries[i];
    // A name must leave room for at least one closing zero in its field.
    if (e.name.size() >= LOD_NAME_SIZE) throw std::invalid_argument("LOD entry name too long: " + e.name);
    b.layout.names.push_back(e.name);
    b.layout.directoryOffsets.push_back(static_cast<uint32_t>(out.size()));
    b.layout.dataOffsets.push_back(at);
    b.layout.storedSizes.push_back(static_cast<uint32_t>(stored[i].size()));
    std::string name(LOD_NAME_SIZE, '\0');
    memcpy(name.data(), e.name.data(), e.name.size());
    out += name;
    PutU32(out, at);
    PutU32(out, static_cast<uint32_t>(e.bytes.size()));
    PutU32(out, e.type);
    // A stored size of 0 marks an entry as plain.
    PutU32(out, e.compressed ? static_cast<uint32_t>(stored[i].size()) : 0);
    at += static_cast<uint32_t>(stored[i].size());
  }
  for (const std::string& s : stored) out += s;
  b.bytes = std::move(out);
  return b;
}

}  // namespace

std::string BuildLodArchive(const std::vector<LodFixtureEntry>& entries) {
  return Build(entries).bytes;
}
LodLayout DescribeLodArchive(const std::vector<LodFixtureEntry>& entries) {
  return Build(entries).layout;
}
